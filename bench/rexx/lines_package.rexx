/* The per-line job with the package: compile once, PCREExec per line,
 * SUBSTR for the byte count.  Prints the number of GET requests answered
 * 200 and the sum of their byte counts.
 *   regina lines_package.rexx LOG  (REGINA_ADDON_DIR holding libTOLMABIN.so) */
parse arg log
numeric digits 18
call RxFuncAdd 'PCRELoad', 'TOLMABIN', 'PCRELoad'
call PCRELoad
if PCRECompile('RE', '/^(\S+) \S+ \S+ \[[^\]]+\] "GET (\S+) HTTP/[0-9.]+" 200 (\d+)/') <> 0 then do
  say 'compile:' re
  exit 1
end
count = 0
bytes = 0
do while lines(log) > 0
  line = linein(log)
  if PCREExec('M', re, line) = 0 then do
    count = count + 1
    bytes = bytes + substr(line, m.7, m.8 - m.7)
  end
end
say count bytes
