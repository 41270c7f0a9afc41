/* One stem reused by two calls, as a REXX program reusing a stem name
 * does: PCRESplit of n pieces into O, then PCREExecAll of n matches into O
 * (order "split"), or the other way round (order "execall").  Prints the
 * seconds the second call takes and what it set.
 *   regina stem_reuse.rexx N split|execall */
parse arg n order
call RxFuncAdd 'PCRELoad', 'TOLMABIN', 'PCRELoad'
call PCRELoad
subject = copies('x,', n - 1)'x'
call PCRECompile 'COMMA', '/,/'
call PCRECompile 'X', '/x/'
if order = 'split' then do
  call PCRESplit 'O', comma, subject
  call time 'R'
  call PCREExecAll 'O', x, subject
  elapsed = time('E')
  say format(elapsed, , 3) o.0 o.n.0 o.n.2
end
else do
  call PCREExecAll 'O', x, subject
  call time 'R'
  call PCRESplit 'O', comma, subject
  elapsed = time('E')
  say format(elapsed, , 3) o.0 o.n
end
