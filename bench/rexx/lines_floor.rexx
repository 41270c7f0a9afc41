/* The per-line job's loop with the floor function in place of PCREExec:
 * the same statements, the same stem elements, no matching.  FloorLoad
 * reads the answers bench_lines wrote for this log.
 *   regina lines_floor.rexx LOG TABLE  (REGINA_ADDON_DIR holding libBENCHFLOOR.so) */
parse arg log table
numeric digits 18
call RxFuncAdd 'FloorLoad', 'BENCHFLOOR', 'FloorLoad'
call RxFuncAdd 'FloorExec', 'BENCHFLOOR', 'FloorExec'
if FloorLoad(table) <> 0 then do
  say 'cannot read' table
  exit 1
end
re = 'PCRE[00000001:00000001]'
count = 0
bytes = 0
do while lines(log) > 0
  line = linein(log)
  if FloorExec('M', re, line) = 0 then do
    count = count + 1
    bytes = bytes + substr(line, m.7, m.8 - m.7)
  end
end
say count bytes
