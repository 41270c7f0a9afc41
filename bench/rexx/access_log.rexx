/* The named-groups job: a web server's access log, each line split into six
 * named fields by one pattern, with tallies of status and method and the
 * sum of sizes.  The file is read in blocks of BLOCK bytes (or whole, one
 * CHARIN), and the lines of each block split with one call: HOW t (the
 * default) is PCREGrepBlock with the letter t, which sets s.i.IP,
 * s.i.STATUS ... among 16 elements a line; N is PCREGrepBlock with the
 * letter N, the six named texts alone; tally is PCRETally, which adds
 * each block's counts of status and method and its sum of sizes to one
 * tally, with no loop over the lines in REXX.
 *   regina access_log.rexx BLOCK|whole FILE [t|N|tally] */
parse arg block_size file how .
if how = '' then how = 't'
numeric digits 20
call RxFuncAdd 'PCRELoad', 'TOLMABIN', 'PCRELoad'
call PCRELoad
pattern = '/^(?<ip>\S+) \S+ \S+ \[(?<time>[^\]]+)\] "(?:(?<method>[A-Z]+) (?<path>\S+) [^"]*|-)" (?<status>\d{3}) (?<size>\d+|-)/'
if PCRECompile('RE', pattern) <> 0 then do
  say 'compile:' re
  exit 1
end
lines = 0; bytes = 0
statuses = ''; methods = ''
status. = 0; method. = 0
if block_size = 'whole' then do
  block = charin(file, , chars(file))
  call tally ''
end
else do
  carry = ''
  do while chars(file) > 0
    block = carry || charin(file, , block_size)
    call tally 'p'
    carry = substr(block, s.0.2)
  end
  if carry \== '' then do
    block = carry
    call tally ''
  end
end
if how = 'tally' then do
  lines = t.0; bytes = t.size
  do j = 1 to t.status.0; k = t.status.j.1; statuses = statuses k; status.k = t.status.j.2; end
  do j = 1 to t.method.0; k = t.method.j.1; methods = methods k; method.k = t.method.j.2; end
end
say 'lines' lines
say 'bytes' bytes
call show 'method', methods
call show 'status', statuses
exit 0

tally:
  if how = 'tally' then do
    if PCRETally('T', re, block, , arg(1), , 'status method', 'size') <> 0 then exit 1
    s.0.2 = t.0.2
    return
  end
  if PCREGrepBlock('S', re, block, , how || arg(1)) = '-2' then exit 1
  lines = lines + s.0
  do i = 1 to s.0
    k = s.i.status
    if status.k = 0 then statuses = statuses k
    status.k = status.k + 1
    k = s.i.method
    if k \== '' then do
      if method.k = 0 then methods = methods k
      method.k = method.k + 1
    end
    if s.i.size \== '-' then bytes = bytes + s.i.size
  end
  return

/* show kind, keys: one line per key, in sorted order. */
show:
  parse arg kind, keys
  n = words(keys)
  do i = 1 to n; key.i = word(keys, i); end
  do i = 2 to n  /* insertion sort: a dozen keys */
    k = key.i
    do j = i - 1 to 1 by -1 while key.j >> k
      next = j + 1; key.next = key.j
    end
    next = j + 1; key.next = k
  end
  do i = 1 to n
    k = key.i
    if kind = 'method' then say 'method' k method.k
    else say 'status' k status.k
  end
  return
