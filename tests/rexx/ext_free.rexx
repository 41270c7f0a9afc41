/* PCREFree (extension): releasing a compiled pattern by its handle. */
call load_package

/* label, handle text, result: PCREFree's answer for handles that name
 * nothing. */
call table 'PCREFree(@)'
call row 'never issued',      , "'PCRE[7FFFFFF0:00000000]'",  '5'
call row 'key 0',             , "'PCRE[00000000:00000000]'",  '5'
call row 'malformed',         , "'PCRE[zz]'",                 '5'
call row 'lower-case prefix', , "'pcre[00000001:00000000]'",  '5'
call row 'empty',             , "''",                         '5'
call row 'blank behind',      , "'PCRE[00000001:00000000] '", '5'

/* After the release the handle and every copy of it give "5" everywhere,
 * the forms without study number among them. */
call check 'compile A', PCRECompile('A', '/(?<x>a)b/'), '0'
copy = a
short = 'PCRE['substr(a, 6, 8)']'  /* the same key without study number */
lower = 'PCRE['translate(substr(a, 6), 'abcdef', 'ABCDEF')  /* hexadecimal letters in lower case */
call check 'before: PCREExec', PCREExec('M', short, 'ab'), '0'
call check 'before: lower-case digits', PCREExec('M', lower, 'ab'), '0'
call check 'free', PCREFree(a), '0'
call check 'after: PCREExec', PCREExec('M', a, 'ab'), '5'
call check 'after: the copy', PCREExec('M', copy, 'ab'), '5'
call check 'after: without study number', PCREExec('M', short, 'ab'), '5'
call check 'after: lower-case digits', PCREExec('M', lower, 'ab'), '5'
call check 'after: PCREMatch', PCREMatch('M', a, 'ab'), '5'
call check 'after: PCREExecAll', PCREExecAll('M', a, 'ab'), '5'
call check 'after: PCRESubst', PCRESubst('O', a, 'ab', 'x'), '5'
call check 'after: PCRESplit', PCRESplit('M', a, 'ab'), '5'
call check 'after: PCRENames', PCRENames('M', a), '5'
call check 'double release', PCREFree(a), '5'
call check 'release of a copy', PCREFree(short), '5'

/* A wrong study number names nothing and frees nothing. */
call check 'compile B', PCRECompile('B', '/b/'), '0'
study = substr(b, 15, 8)
wrong = left(b, 14) || right(d2x(x2d(study) + 1), 8, '0') || ']'
call check 'wrong study number', PCREFree(wrong), '5'
call check 'wrong study number: still there', PCREExec('M', b, 'b'), '0'
call check 'free without study number', PCREFree('PCRE['substr(b, 6, 8)']'), '0'
call check 'freed through the short form', PCREExec('M', b, 'b'), '5'

/* The same text compiled again shares the pattern under a new key: it
 * lives until the last key is freed. */
call check 'compile S1', PCRECompile('S1', '/shared(d)/'), '0'
call check 'compile S2', PCRECompile('S2', '/shared(d)/'), '0'
call check 'two keys', s1 \== s2, 1
call check 'free S1', PCREFree(s1), '0'
call check 'S1 gone', PCREExec('M', s1, 'sharedd'), '5'
call check 'S2 still matches', PCREExec('M', s2, 'xsharedd'), '0'
call check 'S2 positions', m.0 m.1 m.2 m.3 m.4, '4 2 9 8 9'
call check 'compile S3 while S2 lives', PCRECompile('S3', '/shared(d)/'), '0'
call check 'free S2', PCREFree(s2), '0'
call check 'S3 still matches', PCREExec('M', s3, 'sharedd'), '0'
call check 'free S3', PCREFree(s3), '0'
call check 'compile S4 after all were freed', PCRECompile('S4', '/shared(d)/'), '0'
call check 'S4 matches', PCREExec('M', s4, 'sharedd'), '0'
call check 'old keys stay freed', PCREExec('M', s1, 'sharedd') PCREExec('M', s2, 'sharedd') PCREExec('M', s3, 'sharedd'), '5 5 5'

/* Freed memory is used again for other patterns; a freed handle never
 * comes to name one of them. */
call check 'compile C', PCRECompile('C', '/c/'), '0'
call check 'free C', PCREFree(c), '0'
call check 'compile D', PCRECompile('D', '/d/'), '0'
call check 'C names nothing', PCREExec('M', c, 'c') PCREExec('M', c, 'd'), '5 5'
call check 'C short form names nothing', PCREExec('M', 'PCRE['substr(c, 6, 8)']', 'd'), '5'
call check 'D matches d', PCREExec('M', d, 'd'), '0'
call check 'keys are never issued twice', c \== d & substr(c, 6, 8) \== substr(d, 6, 8), 1

/* A key far behind the ones in use: its part of the key table was handed
 * back after 70000 compile-and-free rounds, and it still names nothing. */
call check 'compile OLD', PCRECompile('OLD', '/old/'), '0'
call check 'free OLD', PCREFree(old), '0'
do i = 1 to 70000 until rc \== '0'
  rc = PCRECompile('T', '/t'i'/')
  if rc == '0' then rc = PCREFree(t)
end
call check '70000 rounds', rc, '0'
call check 'OLD still names nothing', PCREExec('M', old, 'old'), '5'
call check 'the last one freed names nothing', PCREExec('M', t, 't70000'), '5'
call check 'compiled again', PCRECompile('T', '/t70000/'), '0'
call check 'compiled again: matches', PCREExec('M', t, 't70000'), '0'

call raises 'no argument', "PCREFree()", 40
call raises 'two arguments', "PCREFree(d, d)", 40
exit done()
