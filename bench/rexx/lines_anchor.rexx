/* The per-line job's loop with the anchor handler AnchorExec in place of
 * PCREExec: the same statements and arguments, the same stem elements set
 * in one chained request, every argument read, no matching.  FloorLoad
 * reads the answers bench_lines wrote for this log.  It repeats
 * lines_floor.rexx but for the function it calls: REXX calls a function
 * named by a variable only through INTERPRET, whose cost would then be
 * part of the loop measured.
 *   regina lines_anchor.rexx LOG TABLE  (REGINA_ADDON_DIR holding libBENCHFLOOR.so) */
parse arg log table
numeric digits 18
call RxFuncAdd 'FloorLoad', 'BENCHFLOOR', 'FloorLoad'
call RxFuncAdd 'AnchorExec', 'BENCHFLOOR', 'AnchorExec'
if FloorLoad(table) <> 0 then do
  say 'cannot read' table
  exit 1
end
re = 'PCRE[00000001:00000001]'
count = 0
bytes = 0
do while lines(log) > 0
  line = linein(log)
  if AnchorExec('M', re, line) = 0 then do
    count = count + 1
    bytes = bytes + substr(line, m.7, m.8 - m.7)
  end
end
say count bytes
