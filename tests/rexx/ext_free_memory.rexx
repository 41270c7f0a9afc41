/* PCREFree (extension): memory really returns.  1,000,000 distinct patterns
 * compiled and freed one after the other leave the process's resident size
 * (VmRSS) within a few MiB of what it was after the first 1,000.  Without
 * releasing, 200,000 of these patterns take some 300 MiB. */
call load_package

rounds = 1000000
warm_up = 1000
allowed_kib = 2048  /* the key table alone would grow by 3.8 MiB if it kept every key */

failed = 0
do i = 1 to rounds
  if PCRECompile('RE', '/a'i'(b|c)/') \== '0' then failed = failed + 1
  else if PCREFree(re) \== '0' then failed = failed + 1
  if i = warm_up then before = resident_kib()
end
after = resident_kib()
call check 'every round compiled and freed', failed, 0
call check 'resident size known', datatype(before, 'W') & datatype(after, 'W'), 1
say 'VmRSS after' warm_up 'rounds:' before 'KiB, after' rounds':' after 'KiB'
/* AddressSanitizer keeps freed memory in quarantine (256 MiB) by design;
 * under it the rounds run for their findings, and leaks are its own check
 * at exit. */
if \sanitized() then
  call check 'growth within' allowed_kib 'KiB', after - before <= allowed_kib, 1
exit done()

