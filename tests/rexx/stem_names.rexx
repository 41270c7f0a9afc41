/* Stem names, alike in every function that writes a stem: a name the
 * interpreter refuses (a blank, a hyphen) and one whose elements would be
 * constant symbols (first character a digit or a full stop: 1X.1, 9.1,
 * .X.1, which Regina sets and no program can read) give "100" wherever
 * PCREExec gives it; a name that makes variables gives the function's
 * usual value and sets stem.0. */
call load_package
call check 'compile H', PCRECompile('H', '/(?<g>b)/'), '0'
in.0 = 1
in.1 = 'abc'

/* stem_row label, call (N holds the stem name), value for a refused name,
 * value for a stem name.  Each row is tried with every name of both lists
 * below. */
call stem_row 'PCREExec',                   "PCREExec(n, h, 'abc')",            '100', '0'
call stem_row 'PCREExec, no match',         "PCREExec(n, h, 'z')",              '-1',  '-1'
call stem_row 'PCREExecAll',                "PCREExecAll(n, h, 'abc')",         '100', '0'
call stem_row 'PCREExecAll, no match',      "PCREExecAll(n, h, 'z')",           '100', '-1'  /* stem.0 = 0 is set */
call stem_row 'PCREExecAll, letter c',      "PCREExecAll(n, h, 'abc', , 'c')",  '100', '0'
call stem_row 'PCREExecAll, letter t',      "PCREExecAll(n, h, 'abc', , 't')",  '100', '0'
call stem_row 'PCRESplit',                  "PCRESplit(n, h, 'abc')",           '100', '0'
call stem_row 'PCRESplit, no match',        "PCRESplit(n, h, 'z')",             '100', '0'
call stem_row 'PCRENames',                  "PCRENames(n, h)",                  '100', '0'
call stem_row 'PCREGrep',                   "PCREGrep(n, h, 'IN')",             '100', '0'
call stem_row 'PCREGrepBlock',              "PCREGrepBlock(n, h, 'abc')",       '100', '0'
call stem_row 'PCREMatch',                  "PCREMatch(n, h, 'abc')",           '100', '0'
call stem_row 'PCREMatch, no match',        "PCREMatch(n, h, 'z')",             '100', '-1'  /* stem.0 = 0 is set */

/* The name of PCREGrep's input stem is only read: a constant symbol reads
 * as no records ("9"), as the interpreter answers it. */
call check 'PCREGrep, input 1X', PCREGrep('OUT', h, '1X'), '9'
exit done()

stem_row:
  parse arg row_label, row_call, row_refused, row_stem
  row_names = 'M X|A-B|1X|.X|9|1|0A|..'
  do while row_names \== ''
    parse var row_names n '|' row_names
    interpret 'row_got =' row_call
    call check row_label':' n, row_got, row_refused
  end
  row_names = 'M|M.|X1|#A|_|X.Y'
  do while row_names \== ''
    parse var row_names n '|' row_names
    interpret 'drop' strip(n, 'T', '.')'.'
    interpret 'row_got =' row_call
    call check row_label':' n, row_got, row_stem
    if row_stem == '0' then call check row_label':' n 'stem.0 set', symbol(strip(n, 'T', '.')'.0'), 'VAR'
  end
  return
