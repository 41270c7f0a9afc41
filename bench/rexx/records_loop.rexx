/* The records job as a per-line loop: LINEIN and one PCREExec per line.
 * MODE is count, print or invert, as for records_grep.rexx.
 *   regina records_loop.rexx MODE FILE  (REGINA_ADDON_DIR holding libTOLMABIN.so) */
parse arg mode file
call RxFuncAdd 'PCRELoad', 'TOLMABIN', 'PCRELoad'
call PCRELoad
if PCRECompile('RE', '/^#define\s+\w+_MAX\b/') <> 0 then do
  say 'compile:' re
  exit 1
end
count = 0
select
  when mode == 'count' then do while lines(file) > 0
    if PCREExec('M', re, linein(file)) = 0 then count = count + 1
  end
  when mode == 'print' then do while lines(file) > 0
    line = linein(file)
    if PCREExec('M', re, line) = 0 then say line
  end
  when mode == 'invert' then do while lines(file) > 0
    line = linein(file)
    if PCREExec('M', re, line) \= 0 then say line
  end
end
if mode == 'count' then say count
