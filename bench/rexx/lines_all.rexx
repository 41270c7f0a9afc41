/* The per-line job in one call: the whole log read with CHARIN and every
 * matching line found by one PCREExecAll in multiline mode.  Prints the
 * number of GET requests answered 200 and the sum of their byte counts,
 * as lines_package.rexx does.
 *
 * The byte counts are read back from the file with CHARIN at the positions
 * PCREExecAll gives, not with SUBSTR of the text: Regina copies a string
 * at every use, so each SUBSTR of the whole log would copy all of it.  In
 * the line pattern [^\]]+ stops at the end of the line; over the whole
 * text it must be told to.
 *   regina lines_all.rexx LOG  (REGINA_ADDON_DIR holding libTOLMABIN.so) */
parse arg log
numeric digits 18
call RxFuncAdd 'PCRELoad', 'TOLMABIN', 'PCRELoad'
call PCRELoad
if PCRECompile('RE', '/^(\S+) \S+ \S+ \[[^\]\n]+\] "GET (\S+) HTTP/[0-9.]+" 200 (\d+)/m') <> 0 then do
  say 'compile:' re
  exit 1
end
text = charin(log, 1, chars(log))
if PCREExecAll('M', re, text) < -1 then do
  say 'PCREExecAll failed'
  exit 1
end
drop text
bytes = 0
do i = 1 to m.0
  bytes = bytes + charin(log, m.i.7, m.i.8 - m.i.7)
end
say m.0 bytes
