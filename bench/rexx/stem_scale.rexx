/* One call that sets many stem elements, timed inside the program:
 *   regina stem_scale.rexx FUNCTION KIND N LETTERS STEM
 * FUNCTION: execall (one subject of N matches), grep (a stem of N records)
 * or block (a block of N lines); KIND: g1, g8 or g30 (a pattern of that
 * many groups) or named10 (ten named groups); LETTERS: t for the texts, -
 * for positions only (grep and block add o, so that every function sets the
 * match's positions); STEM: fresh (a stem never used before) or reused (the
 * same call made once before into the same stem).  Prints the seconds the
 * timed call takes, its result and out.0. */
parse arg function kind n letters stem .
call RxFuncAdd 'PCRELoad', 'TOLMABIN', 'PCRELoad'
call PCRELoad
select
  when kind = 'g1' then do; pattern = '(\w+)='; unit = 'key='; end
  when kind = 'g8' then do; pattern = '(a)(b)()()()=(1)(2)()'; unit = 'ab=12'; end
  when kind = 'g30' then do
    unit = 'abcdefghijklmnopqrstuvwxyzABCD'
    pattern = ''
    do i = 1 to length(unit); pattern = pattern'('substr(unit, i, 1)')'; end
  end
  when kind = 'named10' then do
    unit = 'abcdefghij'
    pattern = ''
    do i = 1 to length(unit); pattern = pattern'(?<n'i'>'substr(unit, i, 1)')'; end
  end
  otherwise say 'unknown kind' kind; exit 2
end
if PCRECompile('RE', '/'pattern'/') <> 0 then do; say 'PCRECompile:' re; exit 2; end
if letters = '-' then letters = ''
select
  when function = 'execall' then subject = copies(unit' ', n)
  when function = 'block' then do
    subject = copies(unit'0a'x, n)
    letters = letters'o'
  end
  when function = 'grep' then do
    do i = 1 to n; in.i = unit; end
    in.0 = n
    letters = letters'o'
  end
  otherwise say 'unknown function' function; exit 2
end
if stem = 'reused' then call once
call time 'R'
rc = once()
elapsed = time('E')
say format(elapsed, , 4) rc out.0
exit 0

once:
  select
    when function = 'execall' then return PCREExecAll('OUT', re, subject, , letters)
    when function = 'block' then return PCREGrepBlock('OUT', re, subject, , letters)
    otherwise return PCREGrep('OUT', re, 'IN', , letters)
  end
