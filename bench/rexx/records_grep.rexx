/* The records job with PCREGrepBlock: the file read in blocks with CHARIN,
 * the lines of each block selected in one call, the unterminated last line
 * of a block carried over to the next.  MODE is count (print the number of
 * lines that match), print (print them), invert (print the others, one SAY
 * each) or runs (print the others as the pieces of each block between the
 * matching lines, one CHAROUT each; a matching line is taken to end in LF,
 * as every line of the job's input does).
 *   regina records_grep.rexx MODE FILE  (REGINA_ADDON_DIR holding libTOLMABIN.so) */
parse arg mode file
call RxFuncAdd 'PCRELoad', 'TOLMABIN', 'PCRELoad'
call PCRELoad
if PCRECompile('RE', '/^#define\s+\w+_MAX\b/') <> 0 then do
  say 'compile:' re
  exit 1
end
select
  when mode == 'count' then letters = 'pc'
  when mode == 'print' then letters = 'p'
  when mode == 'invert' then letters = 'pv'
  when mode == 'runs' then letters = 'p'
end
block_size = 65536
count = 0
carry = ''
do while chars(file) > 0
  block = carry || charin(file, , block_size)
  call select letters
  carry = substr(block, s.0.2)
end
if carry \== '' then do  /* the file's last line has no line end */
  block = carry
  call select strip(letters, , 'p')
end
if mode == 'count' then say count
exit 0

select:
  if PCREGrepBlock('S', re, block, , arg(1)) = '-2' then exit 1
  count = count + s.0
  if mode == 'runs' then do
    from = 1
    do i = 1 to s.0
      call charout , substr(block, from, s.i.3 - from)
      from = s.i.3 + length(s.i.2) + 1
    end
    call charout , substr(block, from, s.0.2 - from)
  end
  else if mode \== 'count' then do i = 1 to s.0
    say s.i.2
  end
  return
