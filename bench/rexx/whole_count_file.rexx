/* Whole-text counting with the file as the subject: one PCREExecAll with
 * the letters c and F, the package reading the file into one buffer; the
 * text never passes through Regina.  Prints the number of matches, as
 * whole_count.rexx and bench_whole count do.
 *   regina whole_count_file.rexx PATTERN FILE */
parse arg pattern file
call RxFuncAdd 'PCRELoad', 'TOLMABIN', 'PCRELoad'
call PCRELoad
if PCRECompile('RE', pattern) <> 0 then do
  say 'compile:' re
  exit 1
end
if PCREExecAll('N', re, file, , 'cF') < -1 then do
  say 'PCREExecAll failed:' PCRELastError()
  exit 1
end
say n.0
