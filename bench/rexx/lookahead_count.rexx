/* What the routing of a pattern with a positive lookahead costs: the same
 * count by a pattern and by the same pattern behind a lookahead that every
 * match passes, which the package compiles without the library's start-up
 * optimisations (its first characters, its required character, its
 * minimum length): the variants of regex-redux, whose first letters are
 * common in the sequence, and a literal that never occurs there, where the
 * optimisations let the library skip the whole subject at once.  One PCREExecAll with the counting
 * letter c per pattern, ROUNDS times; prints each count and the seconds.
 *   regina lookahead_count.rexx SEQUENCE [ROUNDS]  (REGINA_ADDON_DIR holding libTOLMABIN.so) */
parse arg file rounds
if rounds = '' then rounds = 5
call RxFuncAdd 'PCRELoad', 'TOLMABIN', 'PCRELoad'
call PCRELoad
sequence = charin(file, 1, chars(file))
patterns = '/agggtaaa|tttaccct/i /(?=[agt])(?:agggtaaa|tttaccct)/i /xyz/ /(?=x)xyz/'
do p = 1 to words(patterns)
  if PCRECompile('RE', word(patterns, p)) <> 0 then do
    say 'compile:' re
    exit 1
  end
  call time 'R'
  do r = 1 to rounds
    if PCREExecAll('N', re, sequence, , 'c') < -1 then do
      say 'PCREExecAll failed'
      exit 1
    end
  end
  say word(patterns, p) n.0 format(time('E') / rounds, , 4)
end
