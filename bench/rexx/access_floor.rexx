/* Regina's floor for the named-groups job, timed inside the program with
 * TIME('E') on the whole file read by one CHARIN:
 *   loop   the job's tally loop alone over s.1 .. s.n, set by one
 *          PCREGrepBlock call with LETTER (default N) before the clock
 *          starts (the statements of access_log.rexx, no package call)
 *   calls  one PCREGrepBlock call over the file with each LETTER (default
 *          c N t: nothing set per line, the six named texts, 16 elements a
 *          line), each into a stem of its own freed outside the clock
 * Prints "loop SECONDS LINES" or "calls SECONDS..." (one per letter).
 *   regina access_floor.rexx loop FILE [LETTER]
 *   regina access_floor.rexx calls FILE [LETTER...] */
parse arg mode file loop_letter .
if loop_letter = '' then loop_letter = 'N'
numeric digits 20
call RxFuncAdd 'PCRELoad', 'TOLMABIN', 'PCRELoad'
call PCRELoad
pattern = '/^(?<ip>\S+) \S+ \S+ \[(?<time>[^\]]+)\] "(?:(?<method>[A-Z]+) (?<path>\S+) [^"]*|-)" (?<status>\d{3}) (?<size>\d+|-)/'
if PCRECompile('RE', pattern) <> 0 then exit 1
block = charin(file, , chars(file))
if mode = 'loop' then do
  if PCREGrepBlock('S', re, block, , loop_letter) <> 0 then exit 1
  drop block
  status. = 0; method. = 0; statuses = ''; methods = ''; bytes = 0
  call time 'R'
  do i = 1 to s.0
    k = s.i.status
    if status.k = 0 then statuses = statuses k
    status.k = status.k + 1
    k = s.i.method
    if k \== '' then do
      if method.k = 0 then methods = methods k
      method.k = method.k + 1
    end
    if s.i.size \== '-' then bytes = bytes + s.i.size
  end
  say 'loop' time('E') s.0
  exit 0
end
parse arg . . letters
if letters = '' then letters = 'c N t'
out = 'calls'
do w = 1 to words(letters)
  out = out timed_call(word(letters, w))
end
say out
exit 0

/* One call into a stem of its own, freed at the RETURN, outside the clock. */
timed_call: procedure expose re block
  call time 'R'
  if PCREGrepBlock('S', re, block, , arg(1)) <> 0 then exit 1
  return time('E')
