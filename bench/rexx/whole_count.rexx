/* Whole-text counting: one PCREExecAll with the counting letter c over
 * the whole file.  Prints the number of matches, as bench_whole count does.
 *   regina whole_count.rexx PATTERN FILE   (PATTERN with delimiters and letters) */
parse arg pattern file
call RxFuncAdd 'PCRELoad', 'TOLMABIN', 'PCRELoad'
call PCRELoad
subject = charin(file, 1, chars(file))
if PCRECompile('RE', pattern) <> 0 then do
  say 'compile:' re
  exit 1
end
/* "-1", no match, sets n.0 to 0 as well. */
if PCREExecAll('N', re, subject, , 'c') < -1 then do
  say 'PCREExecAll failed'
  exit 1
end
say n.0
