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

/* label, pattern argument, call arguments (the handle first: S as issued,
 * with JIT code, or plain(s), its study number dropped: the interpreter
 * without study data; then subject, start, exec letters), result, stem
 * afterwards.  The letter A makes PCRE take its interpreter even with JIT
 * code. */
call table "PCREExec('M', @)", 'drop m.', "stem_shown('M')"
call row 'backtracking, JIT',      '/(a+)+$/',  "s, catastrophe, 1, ''",        '-1', 'UNSET'
call row 'backtracking, A',        '/(a+)+$/',  "s, catastrophe, 1, 'A'",       '-1', 'UNSET'
call row 'backtracking, plain',    '/(a+)+$/',  "plain(s), catastrophe, 1, ''", '-1', 'UNSET'
call row 'backtracking, caseless', '/(a+)+$/i', "s, catastrophe, 1, ''",        '-1', 'UNSET'
/* A match exists at the b, but the attempt from position 1 uses up the
 * limit first, which ends the whole call (the limit counts the steps of one
 * start position; README's limits). */
call row 'nested groups, JIT',       '/((a*)*)*b/', "s, copies('a', 30)'cb', 1, ''",        '-1', 'UNSET'
call row 'nested groups, plain',     '/((a*)*)*b/', "plain(s), copies('a', 30)'cb', 1, ''", '-1', 'UNSET'
call row 'nested groups from the b', '/((a*)*)*b/', "s, copies('a', 30)'cb', 32, ''",       '0',  '6 32 33 32 32 32 32'
call row 'long repetition, JIT',     '/(a|b)*/',    "s, long, 1, ''",                       '0',  '4 1 200001 200000 200001'
/* PCRE's interpreter recurses on the machine stack and gives up here;
 * PCRE2's keeps its frames on the heap, up to the package's 64 MiB. */
long_whole = '4 1 200001 200000 200001'
call row 'long repetition, A',         '/(a|b)*/', "s, long, 1, 'A'",            by_backend('pcre1', '-1', 'pcre2', '0'), by_backend('pcre1', 'UNSET', 'pcre2', long_whole)
call row 'long repetition, plain',     '/(a|b)*/', "plain(s), long, 1, ''",      by_backend('pcre1', '-1', 'pcre2', '0'), by_backend('pcre1', 'UNSET', 'pcre2', long_whole)
call row 'longer repetition, A',       '/(a|b)*/', "s, copies(long, 5), 1, 'A'", '-1',                                    'UNSET'
call row 'moderate repetition, A',     '/(a|b)*/', "s, moderate, 1, 'A'",        '0',                                     '4 1 2001 2000 2001'
call row 'moderate repetition, plain', '/(a|b)*/', "plain(s), moderate, 1, ''",  '0',                                     '4 1 2001 2000 2001'
/* Still inside the limits: the backtracking pattern on a subject it can
 * take, and a match at the end of the long subject. */
call row 'backtracking, small',     '/(a+)+$/', "s, copies('a', 12), 1, 'A'", '0', '4 1 13 1 13'
call row 'end of the long subject', '/b$/',     "plain(s), long, 1, ''",      '0', '2 200000 200001'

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

/* The handle without its study number. */
plain:
  return left(arg(1), 13)']'
