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
/* A match exists at the b, but the attempt from position 1 uses up the
 * limit first, which ends the whole call (the limit counts the steps of one
 * start position; README's limits). */
call limit_row 'nested groups, JIT',         '/((a*)*)*b/', copies('a', 30)'cb', 1, '', 'JIT', '-1', 'UNSET'
call limit_row 'nested groups, plain',       '/((a*)*)*b/', copies('a', 30)'cb', 1, '', 'PLAIN', '-1', 'UNSET'
call limit_row 'nested groups from the b',   '/((a*)*)*b/', copies('a', 30)'cb', 32, '', 'JIT', '0', '6 32 33 32 32 32 32'
call limit_row 'long repetition, JIT',       '/(a|b)*/', long, 1, '',  'JIT',   '0', '4 1 200001 200000 200001'
/* PCRE's interpreter recurses on the machine stack and gives up here;
 * PCRE2's keeps its frames on the heap, up to the package's 64 MiB. */
long_whole = '4 1 200001 200000 200001'
call limit_row 'long repetition, A',         '/(a|b)*/', long, 1, 'A', 'JIT', by_backend('-1', '0'), by_backend('UNSET', long_whole)
call limit_row 'long repetition, plain',     '/(a|b)*/', long, 1, '',  'PLAIN', by_backend('-1', '0'), by_backend('UNSET', long_whole)
call limit_row 'longer repetition, A',       '/(a|b)*/', copies(long, 5), 1, 'A', 'JIT', '-1', 'UNSET'
call limit_row 'moderate repetition, A',     '/(a|b)*/', moderate, 1, 'A', 'JIT', '0', '4 1 2001 2000 2001'
call limit_row 'moderate repetition, plain', '/(a|b)*/', moderate, 1, '',  'PLAIN', '0', '4 1 2001 2000 2001'
/* Still inside the limits: the backtracking pattern on a subject it can
 * take, and a match at the end of the long subject. */
call limit_row 'backtracking, small',        '/(a+)+$/', copies('a', 12), 1, 'A', 'JIT', '0', '4 1 13 1 13'
call limit_row 'end of the long subject',    '/b$/', long, 1, '', 'PLAIN', '0', '2 200000 200001'

/* Former bug: a deeply nested pattern killed regina on a small stack inside
 * the library's compiler, which recurses some 0.8 KiB per level of groups;
 * compilation is now bounded by the stack the thread has, as matching is.
 * A child regina under ulimit -s 192 compiles and says what it got.
 * columns: nesting depth, the child's answer (rc, and the message for 4) */
call deep_row 10,  '0'
call deep_row 249, '4 groups nested too deeply for the stack of this thread'

/* Former bugs: results longer than Regina holds in a string (2,147,483,638
 * bytes, the package's limit then) crashed regina (PCREQuote of 1,073,741,823 full stops, after the
 * call; PCRESubst making 2,147,483,646 bytes, inside RexxVariablePool) or
 * were lost with "0" (PCRESubst making 2^31 bytes).  Now "-2", nothing set.
 * These need some 6 GiB and many seconds: only with TOLMABIN_HUGE_TESTS=1.
 * columns: label, call, result, OUT afterwards */
if value('TOLMABIN_HUGE_TESTS', , 'ENVIRONMENT') == '1' then do
  half = copies('.', 1073741823)
  call check 'quote of 1,073,741,823 full stops', PCREQuote(half), '-2'
  drop half
  call check 'compile ^', PCRECompile('H', '/^/'), '0'
  out = 'untouched'
  big = copies('a', 1073741824)
  call check 'subst making 2^31 bytes', PCRESubst('OUT', h, big, big), '-2'
  call check 'subst making 2^31 bytes: nothing set', out, 'untouched'
  call check 'subst making 2,147,483,646 bytes', PCRESubst('OUT', h, big, left(big, 1073741822)), '-2'
  call check 'subst making 2,147,483,646 bytes: nothing set', out, 'untouched'
  /* The longest value the package gives, 2,147,482,624 bytes, is one regina
   * can use again: it concatenates it with 1,013 bytes more (2,147,483,637,
   * the longest regina 3.6 concatenates; one byte more crashes it).  One
   * byte longer is refused. */
  longest = 2147482624
  call check 'subst making one byte too many', PCRESubst('OUT', h, big, left(big, longest + 1 - length(big))), '-2'
  call check 'subst making one byte too many: nothing set', out, 'untouched'
  call check 'subst making the longest value', PCRESubst('OUT', h, big, left(big, longest - length(big))), '0'
  drop big
  call check 'the longest value concatenated', length(out || copies('x', 1013)), 2147483637
  drop out
end

/* After every refusal above the package and regina carry on. */
call check 'compile after the limits', PCRECompile('AFTER', '/(x)y/'), '0'
call check 'match after the limits', PCREExec('M', after, 'axy'), '0'
call check_stem 'stem after the limits', 'M', '4 2 4 2 3'
exit done()

deep_row:
  parse arg row_depth, row_want
  row_file = './deep_child.rexx'
  address system 'rm -f' row_file
  call lineout row_file, "call RxFuncAdd 'PCRELoad', 'TOLMABIN', 'PCRELoad'; call PCRELoad"
  call lineout row_file, "rc = PCRECompile('RE', '/'copies('(', "row_depth")'a'copies(')', "row_depth")'/')"
  call lineout row_file, "if rc = 4 then say rc re; else say rc"
  call lineout row_file
  drop row_out.
  row_out.0 = 0
  address system "ulimit -s 192 && regina" row_file with output stem row_out.
  row_got = 'no answer'
  if row_out.0 > 0 then row_got = row_out.1
  call check 'depth' row_depth 'on 192 KiB', row_got, row_want
  address system 'rm -f' row_file
  return

limit_row:
  parse arg row_label, row_pattern, row_subject, row_start, row_letters, row_form, row_rc, row_stem
  if \check(row_label 'compiles', PCRECompile('H', row_pattern), '0') then return
  if row_form == 'PLAIN' then h = left(h, 13)']'
  drop m.
  call check row_label, PCREExec('M', h, row_subject, row_start, row_letters), row_rc
  call check_stem row_label 'stem', 'M', row_stem
  return
