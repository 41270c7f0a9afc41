/* PCRELastError (extension): why the calling thread's last call failed,
 * for every function that can answer "-1" or "-2", each reason made real;
 * the result codes are the ones each function had before. */
call load_package

bad = 'ab'||'FF'x||'c'               /* invalid UTF-8: the third byte */
heavy = copies('aaaaaaaaaaaaaaaaaaaacb', 10000)   /* 220 KB */
alternating = copies('ab', 524288)   /* 1 MB */
call PCRECompile 'U', '/a/8'
call PCRECompile 'P', '/a/'
call PCRECompile 'NESTED', '/(a+)+b/'
call PCRECompile 'ALTERNATION', '/(a|b)*c/'
call PCRECompile 'ANCHORED', '/(a|b)*c/'
call PCRECompile 'BEFORE', '/(?=ab\K)/'
r.0 = 1

/* label, call, result, PCRELastError() afterwards as reason() shows it:
 * its first word (- when it is ""), then, for BADUTF8, the position; the
 * message after them is the library's and is not compared.  Each call's
 * failure is made real: a limit set low, a bad subject, a start past the
 * end, a search whose work is past the budget. */
call table '@', "last_seen = '?'", 'reason()'
/* PCREExec */
call row 'Exec: match',                              , "PCREExec('M', P, 'xa')",                     '0',  '-'
call row 'Exec: no match',                           , "PCREExec('M', P, 'xy')",                     '-1', '-'
call row 'Exec: bad UTF-8',                          , "PCREExec('M', U, bad)",                      '-1', 'BADUTF8 3'
call row 'Exec: bad UTF-8 at 1',                     , "PCREExec('M', U, 'FF'x)",                    '-1', 'BADUTF8 1'
call row 'Exec: start past the end',                 , "PCREExec('M', P, 'abc', 5)",                 '-1', 'BADOFFSET'
call row 'Exec: start at the end + 1 is no failure', , "PCREExec('M', P, 'abc', 4)",                 '-1', '-'
call row 'Exec: start inside a character',           , "PCREExec('M', U, ae'a', 2)",                 '-1', 'BADOFFSET'
call row 'Exec: match limit',                        , "limited('MATCH', 1, 'PCREExec(''M'', ANCHORED, ''ababc'', , ''A'')')", '-1', 'MATCHLIMIT'
call row 'Exec: depth limit',                        , "limited('DEPTH', 1, 'PCREExec(''M'', ANCHORED, ''ababc'', , ''A'')')", '-1', 'DEPTHLIMIT'
call row 'Exec: JIT stack',                          , "PCREExec('M', ALTERNATION, alternating'c')", '-1', 'JITSTACK'
call row 'Exec: work',                               , "PCREExec('M', NESTED, heavy)",               '-1', 'WORKLIMIT'
call row 'Exec: bad letter is no failure',           , "PCREExec('M', P, 'a', , 'q')",               '1',  '-'
/* PCREMatch */
call row 'Match: bad UTF-8',          , "PCREMatch('M', U, bad)",        '-1', 'BADUTF8 3'
call row 'Match: start past the end', , "PCREMatch('M', P, 'abc', 9)",   '-1', 'BADOFFSET'
call row 'Match: work',               , "PCREMatch('M', NESTED, heavy)", '-1', 'WORKLIMIT'
/* PCREExecAll */
call row 'ExecAll: no match',          , "PCREExecAll('M', P, 'xy')",       '-1', '-'
call row 'ExecAll: bad UTF-8',         , "PCREExecAll('M', U, bad)",        '-2', 'BADUTF8 3'
call row 'ExecAll: match limit',       , "limited('MATCH', 1, 'PCREExecAll(''M'', ANCHORED, ''ababc'', , ''A'')')", '-2', 'MATCHLIMIT'
call row 'ExecAll: work',              , "PCREExecAll('M', NESTED, heavy)", '-2', 'WORKLIMIT'
call row 'ExecAll: \K in a lookahead', , "PCREExecAll('M', BEFORE, 'ab')",  '-2', 'INTERNAL'
/* PCRESubst */
call row 'Subst: no match',    , "PCRESubst('V', P, 'xy', 'z')",       '-1', '-'
call row 'Subst: bad UTF-8',   , "PCRESubst('V', U, bad, 'z')",        '-2', 'BADUTF8 3'
call row 'Subst: depth limit', , "limited('DEPTH', 1, 'PCRESubst(''V'', ANCHORED, ''ababc'', ''z'', , ''A'')')", '-2', 'DEPTHLIMIT'
call row 'Subst: work',        , "PCRESubst('V', NESTED, heavy, 'z')", '-2', 'WORKLIMIT'
/* PCRESplit */
call row 'Split: bad UTF-8',   , "PCRESplit('M', U, bad)",        '-2', 'BADUTF8 3'
call row 'Split: match limit', , "limited('MATCH', 1, 'PCRESplit(''M'', ANCHORED, ''ababc'', , ''A'')')", '-2', 'MATCHLIMIT'
call row 'Split: work',        , "PCRESplit('M', NESTED, heavy)", '-2', 'WORKLIMIT'
/* PCREGrep */
r.1 = bad
call row 'Grep: bad UTF-8', , "PCREGrep('M', U, 'R.')", '-2', 'BADUTF8 3'
r.1 = heavy
call row 'Grep: work', , "PCREGrep('M', NESTED, 'R.')", '-2', 'WORKLIMIT'
r.1 = 'xy'
call row 'Grep: none', , "PCREGrep('M', P, 'R.')", '-1', '-'
/* PCREGrepBlock */
call row 'GrepBlock: bad UTF-8',   , "PCREGrepBlock('M', U, 'x'||'0a'x||bad)", '-2', 'BADUTF8 3'
call row 'GrepBlock: work',        , "PCREGrepBlock('M', NESTED, heavy)",      '-2', 'WORKLIMIT'
call row 'GrepBlock: depth limit', , "limited('DEPTH', 1, 'PCREGrepBlock(''M'', ANCHORED, ''ababc'', , ''A'')')", '-2', 'DEPTHLIMIT'

/* The record stays until the next call, whatever that call is. */
call PCREExec 'M', U, bad
call check 'read twice', word(PCRELastError(), 1) word(PCRELastError(), 1), 'BADUTF8 BADUTF8'
call PCREExec 'M', U, bad
call PCREQuote 'a'
call check 'cleared by any other call', PCRELastError(), ''
call PCREExec 'M', U, bad
call PCREExec 'M', P, 'xy'
call check 'cleared by a plain no match', PCRELastError(), ''
call check 'message after the word', words(PCRELastError()) = 0, 1
call PCREExec 'M', U, bad
call check 'a message follows', words(PCRELastError()) > 2, 1
call raises 'one argument', "PCRELastError(1)", 40
exit done()

/* The value of `call` with limit `name` set to `value`; what
 * PCRELastError() said after it is kept in last_seen before the limit goes
 * back to its default (which clears the record). */
limited:
  call PCRELimit arg(1), arg(2)
  interpret 'limited_value =' arg(3)
  last_seen = PCRELastError()
  call PCRELimit arg(1), 'DEFAULT'
  return limited_value

/* What PCRELastError() said after the row's call (kept in last_seen by
 * limited, which resets the limit after it), as the rows give it. */
reason:
  if last_seen == '?' then last_seen = PCRELastError()
  reason_word = word(last_seen, 1)
  if reason_word == 'BADUTF8' then reason_word = reason_word word(last_seen, 2)
  if reason_word == '' then reason_word = '-'
  return reason_word
