/* PCREKeepMemory (extension): freed memory stays with the process.  A
 * string of 20 MB that is dropped again leaves the resident size (VmRSS)
 * at least 16 MiB above what it was before, where glibc by default hands
 * such a block back to the kernel as soon as it is freed. */
call load_package

call raises 'one argument', "PCREKeepMemory(1)", 40
/* AddressSanitizer brings its own allocator, which the call does not
 * reach; under it only the argument count is checked. */
if sanitized() then exit done()

before = resident_kib()
call check 'kept', PCREKeepMemory(), '0'
call check 'kept again', PCREKeepMemory(), '0'
s = copies('x', 20000000)
drop s
after = resident_kib()
call check 'resident size known', datatype(before, 'W') & datatype(after, 'W'), 1
say 'VmRSS before:' before 'KiB, after a 20 MB string came and went:' after 'KiB'
call check 'the freed string stays resident', after - before >= 16384, 1
exit done()

