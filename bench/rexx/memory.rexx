/* Memory under repetition: N calls of PCREInit with one locale, or N
 * compilations of one pattern argument; bench/run compares the process's
 * peak resident size after N calls with that after one.
 *   regina memory.rexx init N LOCALE
 *   regina memory.rexx compile N
 * Prints what the last call gave (for compile: whether the first and the
 * last handle both still match), then the process's peak resident size in
 * KiB as the kernel reports it, read here because a parent cannot learn
 * it: a child started by vfork inherits the parent's peak. */
parse arg job n locale
call RxFuncAdd 'PCRELoad', 'TOLMABIN', 'PCRELoad'
call PCRELoad
select
  when job = 'init' then do
    do n
      name = PCREInit(locale)
    end
    say name
  end
  when job = 'compile' then do
    do i = 1 to n
      rc = PCRECompile('RE', '/(a+)b/i')
      if i = 1 then first = re
    end
    say rc PCREExec('M', first, 'xaAb') m.1 m.2 PCREExec('M', re, 'xaAb') m.1 m.2
  end
  otherwise
    say 'usage: memory.rexx init N LOCALE | compile N'
    exit 2
end
status = '/proc/self/status'
/* LINES() takes a file of /proc for empty: read until the stream stops. */
line = linein(status)
do while stream(status, 'S') = 'READY'
  parse var line key value .
  if key = 'VmHWM:' then say 'peak' value
  line = linein(status)
end
