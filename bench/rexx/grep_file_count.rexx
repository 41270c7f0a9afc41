/* The lines of a file that match, counted by one PCREGrepBlock with the
 * letters c and F: the package reads the file a block at a time, so the
 * memory stays the same for any size.  Prints the count, as grep -c does.
 *   regina grep_file_count.rexx PATTERN FILE */
parse arg pattern file
call RxFuncAdd 'PCRELoad', 'TOLMABIN', 'PCRELoad'
call PCRELoad
if PCRECompile('RE', pattern) <> 0 then do
  say 'compile:' re
  exit 1
end
if PCREGrepBlock('G.', re, file, , 'cF') < -1 then do
  say 'PCREGrepBlock failed:' PCRELastError()
  exit 1
end
say g.0
