/* Matches that would run for ever or overrun the stack answer instead:
 * the match limit ends catastrophic backtracking with "-1", under the JIT
 * and under the interpreter; the JIT's own stack carries a long repetition
 * whole; the interpreter's depth is bounded from the thread's real stack,
 * so a repetition too deep for it gives "-1" and regina goes on. */
call load_package

catastrophe = copies('a', 40)'b'
/* The interpreter rows assume the usual 8 MiB stack (ulimit -s 8192):
 * some 13,000 levels, two per character of the pattern (a|b)* . */
long = copies('ab', 100000)       /* 200,000 characters */
moderate = copies('ab', 1000)     /* 2,000 characters: within the interpreter's depth */

/* limit_row label, pattern argument, subject, start, exec letters, handle
 * form, result, stem afterwards.  The handle form is JIT (the handle as issued)
 * or PLAIN (its study number dropped: the interpreter without study data);
 * the letter A makes PCRE take its interpreter even with JIT code. */
call limit_row 'backtracking, JIT',          '/(a+)+$/', catastrophe, 1, '',  'JIT',   '-1', 'UNSET'
call limit_row 'backtracking, A',            '/(a+)+$/', catastrophe, 1, 'A', 'JIT',   '-1', 'UNSET'
call limit_row 'backtracking, plain',        '/(a+)+$/', catastrophe, 1, '',  'PLAIN', '-1', 'UNSET'
call limit_row 'backtracking, caseless',     '/(a+)+$/i', catastrophe, 1, '', 'JIT',   '-1', 'UNSET'
/* A match exists at the b, but the attempts from position 1 use up the
 * limit first: the limit counts the whole call, not one start position. */
call limit_row 'nested groups, JIT',         '/((a*)*)*b/', copies('a', 30)'cb', 1, '', 'JIT', '-1', 'UNSET'
call limit_row 'nested groups, plain',       '/((a*)*)*b/', copies('a', 30)'cb', 1, '', 'PLAIN', '-1', 'UNSET'
call limit_row 'nested groups from the b',   '/((a*)*)*b/', copies('a', 30)'cb', 32, '', 'JIT', '0', '6 32 33 32 32 32 32'
call limit_row 'long repetition, JIT',       '/(a|b)*/', long, 1, '',  'JIT',   '0', '4 1 200001 200000 200001'
call limit_row 'long repetition, A',         '/(a|b)*/', long, 1, 'A', 'JIT',   '-1', 'UNSET'
call limit_row 'long repetition, plain',     '/(a|b)*/', long, 1, '',  'PLAIN', '-1', 'UNSET'
call limit_row 'moderate repetition, A',     '/(a|b)*/', moderate, 1, 'A', 'JIT', '0', '4 1 2001 2000 2001'
call limit_row 'moderate repetition, plain', '/(a|b)*/', moderate, 1, '',  'PLAIN', '0', '4 1 2001 2000 2001'
/* Still inside the limits: the backtracking pattern on a subject it can
 * take, and a match at the end of the long subject. */
call limit_row 'backtracking, small',        '/(a+)+$/', copies('a', 12), 1, 'A', 'JIT', '0', '4 1 13 1 13'
call limit_row 'end of the long subject',    '/b$/', long, 1, '', 'PLAIN', '0', '2 200000 200001'

/* After every refusal above the package and regina carry on. */
call check 'compile after the limits', PCRECompile('AFTER', '/(x)y/'), '0'
call check 'match after the limits', PCREExec('M', after, 'axy'), '0'
call check_stem 'stem after the limits', 'M', '4 2 4 2 3'
exit done()

limit_row:
  parse arg row_label, row_pattern, row_subject, row_start, row_letters, row_form, row_rc, row_stem
  if \check(row_label 'compiles', PCRECompile('H', row_pattern), '0') then return
  if row_form == 'PLAIN' then h = left(h, 13)']'
  drop m.
  call check row_label, PCREExec('M', h, row_subject, row_start, row_letters), row_rc
  call check_stem row_label 'stem', 'M', row_stem
  return
