/* Letter F (a subject read from a named file) and W (PCRESubst's result
 * into a file): every answer on a file is the answer on its text. */
call load_package

/* The fixtures, written here: name, then its text as a REXX expression.
 * The long line is longer than the package's block of 1 MiB, and stands
 * across the block's end. */
fixture.0 = 0
cases.0 = 0
call fixture 'empty',      "''"
call fixture 'no_final',   "'a1'lf'b22'lf'ca'"
call fixture 'crlf',       "'ab'crlf'cd'crlf||crlf'a'"
call fixture 'nul',        "'a'nul'b'lf||nul'ac'lf"
call fixture 'long_line',  "'ab'lf||copies('x', 1400000)'a'lf'a'lf||copies('b', 1048000)lf||copies('y', 1200001)'a'"
call fixture 'bad_utf8',   "'a'lf'b'||'FF'x||'a'lf'c'"
call fixture 'blank_runs', "copies(lf, 2000000)'a'lf||copies(lf, 10)"
/* Invalid UTF-8 in several lines, and about the ends of the first two
 * blocks: a Latin-1 byte as the first block's last byte, a valid
 * character of three bytes and a truncated one near the next. */
call fixture 'bad_lines',  "'a'lf'x'||'E9'x'a'lf'caf'||'C3A9'x||lf'FF'x||lf'ab'||'E9'x||lf'b'"
call fixture 'bad_edge',   "copies('ab'lf, 349525)||'E9'x'a'lf||copies('b', 1048570)||'E282AC'x'a'lf||copies('a'lf'E9'x'b'lf, 9)'E2'x"

/* Every call below is made twice on every fixture, with the text as the
 * subject and with the file's name and F, and the two must agree: the
 * result, what dump shows of the variables, and PCRELastError().  The
 * columns: pattern, call with # for the subject and @ for further
 * letters, and the dump routine. */
call case '/a/',          "PCREExecAll('M.', h, #, , '@')",            'dump_all'
call case '/a/',          "PCREExecAll('M.', h, #, , 'c@')",           'dump_all'
call case '/(\w)(?<n>\w)?/', "PCREExecAll('M.', h, #, 3, 't@', 5)",    'dump_all'
call case '/^.+$/m',      "PCREExecAll('M.', h, #, , '@')",            'dump_all'
call case '/a/8',         "PCREExecAll('M.', h, #, , '@')",            'dump_all'
call case '/a\R/',        "PCRESplit('M.', h, #, , 'p@')",             'dump_split'
call case '/a|$/',        "PCRESplit('M.', h, #, 2, 'dn@', 3)",        'dump_split'
call case '/a/',          "PCRESubst('V', h, #, '<$0>', , '@', , 'CNT')", 'dump_subst'
call case '/(.)\n/',      "PCRESubst('V', h, #, '\U$1', 2, 'x@', 2, 'CNT')", 'dump_subst'
call case '/a/',          "PCREGrepBlock('G.', h, #, , 'o@')",          'dump_grep'
call case '/a/',          "PCREGrepBlock('G.', h, #, , 'vc@')",         'dump_grep'
call case '/^$/',         "PCREGrepBlock('G.', h, #, , 'c@')",          'dump_grep'
call case '/a/',          "PCREGrepBlock('G.', h, #, , 'c@')",          'dump_grep'
call case '/a/',          "PCREGrepBlock('G.', h, #, , 'rc@', 2)",      'dump_grep'
call case '/x|\n/',       "PCREGrepBlock('G.', h, #, 2, 'pc@')",        'dump_grep'
call case '/a/8',         "PCREGrepBlock('G.', h, #, , 'c@')",          'dump_grep'
call case '/a/8',         "PCREGrepBlock('G.', h, #, , 'cu@')",         'dump_grep'
call case '/a/',          "PCREGrepBlock('G.', h, #, 3, 'pr@', 2)",     'dump_grep'
call case '/a/',          "PCREGrepBlock('G.', h, #, , 'nt@', 3)",      'dump_grep'
call case '/a/',          "PCREGrepBlock('G.', h, #, , 'j@')",          'dump_grep'
call case '/x/',          "PCREGrepBlock('G.', h, #, , 'f@')",          'dump_grep'
call case '/b/8',         "PCREGrepBlock('G.', h, #, , '@')",           'dump_grep'
call case '/^$|b/',        "PCREGrepBlock('G.', h, #, , '@')",           'dump_grep'
call case '/a\w?/8',      "PCREGrepBlock('G.', h, #, , 'u@')",          'dump_grep'
call case '/b/8',         "PCREGrepBlock('G.', h, #, , 'cu@', 3)",      'dump_grep'
call case '/a\s+b/8',     "PCREGrepBlock('G.', h, #, , 'ru@')",         'dump_grep'
call case '/\w\b/8',      "PCREGrepBlock('G.', h, #, 4, 'u@', 12)",     'dump_grep'

do f = 1 to fixture.0
  do c = 1 to cases.0
    call compare f, c
  end
end

/* Letter W: the file receives what the variable would. */
do f = 1 to fixture.0
  call PCRECompile 'h', '/a|\n/'
  r1 = PCRESubst('V', h, fixture.f.text, '[$0]', , , , 'C1')
  r2 = PCRESubst(fixture.f.name'.out', h, fixture.f.name, '[$0]', , 'FW', , 'C2')
  call check 'W on' fixture.f.name, r2 C2 file_text(fixture.f.name'.out'), r1 C1 V
end

/* Errors: the call's result and PCRELastError(). */
call charout 'unreadable', 'a'
call charout 'unreadable'
call PCRECompile 'h', '/a/'
address system 'mkdir -p a_directory'
/* label, subject, letters of the call, result, PCRELastError() */
call table "PCREExecAll('M.', h, @)", 'drop m.', 'PCRELastError()', 'symbol("M.0")'
call row 'no such file',            , "'no_such_file', , 'F'", '10', 'FILE no such file: no_such_file', 'LIT'
call row 'no such directory',       , "'no/such/file', , 'F'", '10', 'FILE no such file: no/such/file', 'LIT'
call row 'a file as a directory',   , "'empty/x', , 'F'",      '10', 'FILE no such file: empty/x', 'LIT'
call row 'a directory',             , "'a_directory', , 'F'",  '10', 'FILE a directory: a_directory', 'LIT'
call row 'empty name',              , "'', , 'F'",             '10', 'FILE no such file: ', 'LIT'
call row 'omitted name',            , ", , 'F'",               '10', 'FILE no such file: ', 'LIT'
call row 'a NUL in the name',       , "'empty'nul, , 'F'",     '10', 'FILE no such file: empty'nul, 'LIT'
call table "PCREGrepBlock('G.', h, @)", 'drop g.', 'PCRELastError()', 'symbol("G.0")'
call row 'grep: no such file',      , "'no_such_file', , 'F'", '10', 'FILE no such file: no_such_file', 'LIT'
call row 'grep: a directory',       , "'a_directory', , 'F'",  '10', 'FILE a directory: a_directory', 'LIT'
call row 'grep: start past the end',, "'no_final', 99, 'F'",   '-1', '', 'VAR'
call table "PCRESubst(@)", 'drop v', 'PCRELastError()', 'symbol("V")'
call row 'W: no such directory',    , "'no/such/out', h, 'no_final', 'x', , 'FW'", '10', 'FILE no such file: no/such/out', 'LIT'
call row 'W: a directory',          , "'a_directory', h, 'no_final', 'x', , 'FW'", '10', 'FILE a directory: a_directory', 'LIT'
call row 'W on a text subject',     , "'plain.out', h, 'xay', 'b', , 'W'",         '0', '', 'LIT'
call check 'W on a text subject: the file', file_text('plain.out'), 'xby'
call check 'name too long', PCREExecAll('M.', h, copies('a', 5000), , 'F') left(PCRELastError(), 25), ,
  '10 FILE name too long: aaaaa'
call check 'PCREExec refuses F', PCREExec('M.', h, 'a', , 'F'), '1'
call check 'PCREGrep refuses F', PCREGrep('M.', h, 'X.', , 'F'), '1'

/* The flags PCREGrepBlock sets with F.  out.0.4: whether a block read
 * held a NUL (grep calls such a file binary).  late_nul has its NUL past
 * the first block of 1 MiB, so a search stopped by the limit in that
 * block has not seen it; a NUL after the stop in the same block has been
 * seen.  out.0.5 (with u): whether a selected line is not valid UTF-8.
 * label, element, file, pattern, letters, limit, then rc out.0 and the
 * element. */
address system 'rm -f late_nul'
call charout 'late_nul', 'a'lf || copies('b'lf, 600000) || nul'a'lf
call stream 'late_nul', 'C', 'CLOSE'
flag_rows = 'no NUL;4;no_final;/a/;cF;;0 2 0',
  ';a NUL, lines matched;4;nul;/a/;cF;;0 2 1',
  ';a NUL, none matched;4;nul;/z/;cF;;-1 0 1',
  ';a NUL after the stop, same block;4;nul;/a/;cF;1;0 1 1',
  ';a NUL past the first block, stopped before;4;late_nul;/a/;cF;1;0 1 0',
  ';a NUL past the first block, read;4;late_nul;/a/;cF;;0 2 1',
  ';a block, not a file: unset;4;x;/x/;c;;0 1 G.0.4',
  ';a bad line selected;5;bad_lines;/a/8;Fu;;0 4 1',
  ';bad lines, none selected;5;bad_lines;/b$/8;Fu;;0 1 0',
  ';stopped before the bad line;5;bad_lines;/a/8;Fu;1;0 1 0',
  ';counted: no lines kept;5;bad_lines;/a/8;cFu;;0 4 0',
  ';without u: unset;5;no_final;/a/;F;;0 2 G.0.5'
do while flag_rows \== ''
  parse var flag_rows label ';' element ';' name ';' pattern ';' letters ';' limit ';' expected ';' flag_rows
  call PCRECompile 'h', pattern
  drop g.
  r = PCREGrepBlock('G.', h, name, , letters, limit)
  call check 'out.0.'element':' label, r g.0 g.0.element, strip(expected)
end

/* No permission: only a user without the power to read everything sees
 * it. */
if userid_uid() \= 0 then do
  address system 'chmod 000 unreadable'
  call check 'no permission', PCREExecAll('M.', h, 'unreadable', , 'F') PCRELastError(), ,
    '10 FILE no permission: unreadable'
end

/* Standard input and FIFOs, in a program of their own with its standard
 * input redirected: the names Regina's CHARIN takes for it. */
address system 'rm -f child.rexx'
call charout 'child.rexx', "call RxFuncAdd 'PCRELoad', 'TOLMABIN', 'PCRELoad'; call PCRELoad;",
  "call PCRECompile 'h', '/a/';",
  "parse arg name letters limit;",
  "rc = PCREGrepBlock('G.', h, name, , letters, limit);",
  "say rc g.0 g.0.1 g.0.2 g.1.2 g.1.3 '['linein('<stdin>')']'"
call charout 'child.rexx'
address system 'regina ./child.rexx "<stdin>" F 1 < no_final > child.out'
call check 'stdin: -m leaves it after the last line read', linein('child.out'), '0 1 1 4 a1 1 [b22]'
call stream 'child.out', 'C', 'CLOSE'
address system 'cat no_final | regina ./child.rexx stdin F > child.out'
call check 'stdin from a pipe: every line', linein('child.out'), '0 2 3 10 a1 1 []'
call stream 'child.out', 'C', 'CLOSE'
address system 'cat no_final | regina ./child.rexx stdin F 1 > child.out'
call check 'stdin from a pipe: the rest is read ahead', linein('child.out'), '0 1 1 4 a1 1 []'
call stream 'child.out', 'C', 'CLOSE'
address system 'rm -f fifo && mkfifo fifo && (cat long_line > fifo &) && regina ./child.rexx fifo cF < empty > child.out'
call check 'a FIFO', linein('child.out'), '0 4 5' chars('long_line') + 1 'G.1.2 G.1.3 []'
call stream 'child.out', 'C', 'CLOSE'

/* A call that fails leaves a regular standard input where it found it:
 * here the match limit on the second line of a file. */
address system 'rm -f child2.rexx limited'
call charout 'limited', 'x'lf || copies('a', 30)'b'lf'y'lf
call stream 'limited', 'C', 'CLOSE'
call charout 'child2.rexx', "call RxFuncAdd 'PCRELoad', 'TOLMABIN', 'PCRELoad'; call PCRELoad;",
  "call PCRECompile 'h', '/(a+)+$|y/'; call PCRELimit 'MATCH', 1000;",
  "rc = PCREGrepBlock('G.', h, '<stdin>', , 'cF');",
  "say rc symbol('G.0') '['linein('<stdin>')']'"
call charout 'child2.rexx'
address system 'regina ./child2.rexx < limited > child.out'
call check 'stdin: a failed call leaves it where it was', linein('child.out'), '-2 LIT [x]'
call stream 'child.out', 'C', 'CLOSE'

/* Former bugs: an empty line selected from a file had its text left
 * unset (the case /^$|b/ above on blank_runs and crlf). */
exit done()

fixture:
  n = fixture.0 + 1
  fixture.0 = n
  fixture.n.name = arg(1)
  interpret 'fixture.n.text =' arg(2)
  address system 'rm -f' arg(1)
  call charout arg(1), fixture.n.text
  call stream arg(1), 'C', 'CLOSE'
  return

case:
  n = cases.0 + 1
  cases.0 = n
  cases.n.pattern = arg(1)
  cases.n.call = arg(2)
  cases.n.dump = arg(3)
  return

/* compare fixture, case: the call on the text and on the file. */
compare:
  parse arg cf, cc
  call PCRECompile 'h', cases.cc.pattern
  string_answer = run_case(cc, 'fixture.cf.text', '')
  file_answer = run_case(cc, 'fixture.cf.name', 'F')
  call check fixture.cf.name':' cases.cc.call cases.cc.pattern, file_answer, string_answer
  return

run_case:
  parse arg rc_case, rc_subject, rc_letter
  drop m. g. v cnt
  rc_call = changestr('@', changestr('#', cases.rc_case.call, rc_subject), rc_letter)
  interpret 'rc_value =' rc_call
  interpret 'rc_shown =' cases.rc_case.dump'()'
  return rc_value '|' rc_shown '|' PCRELastError()

dump_all:
  if symbol('M.0') \== 'VAR' then return 'UNSET'
  out = m.0
  do i = 1 to m.0 while symbol('M.'i'.0') == 'VAR'
    if shown_only_ends(i, m.0) then iterate
    out = out '/' m.i.0
    do j = 1 to m.i.0
      out = out m.i.j
    end
    do j = 0 to 2
      if symbol('M.'i'.0.'j) == 'VAR' then out = out '<'c2x(left(m.i.0.j, 20))'>'
    end
    if symbol('M.'i'.N') == 'VAR' then out = out '<'m.i.n'>'
  end
  return c2x(out)

dump_split:
  if symbol('M.0') \== 'VAR' then return 'UNSET'
  out = m.0
  do i = 1 to m.0
    if shown_only_ends(i, m.0) then iterate
    out = out '/' length(m.i) c2x(left(m.i, 20)) c2x(right(m.i, 20))
    if symbol('M.'i'.1') == 'VAR' then out = out m.i.1
  end
  return out

dump_subst:
  if symbol('V') \== 'VAR' then return 'UNSET'
  return length(v) c2x(left(v, 200)) c2x(right(v, 200)) cnt
    
dump_grep:
  if symbol('G.0') \== 'VAR' then return 'UNSET'
  out = g.0 g.0.1 g.0.2
  if symbol('G.0.3') == 'VAR' then out = out c2x(g.0.3)
  do i = 1 to g.0 while symbol('G.'i'.1') == 'VAR'
    if shown_only_ends(i, g.0) then iterate
    out = out '/' g.i.1 length(g.i.2) c2x(left(g.i.2, 20)) c2x(right(g.i.2, 20)) g.i.3
    do j = 4 to 12 while symbol('G.'i'.'j) == 'VAR'
      out = out g.i.j
    end
    if symbol('G.'i'.0.0') == 'VAR' then out = out '<'g.i.0.0'>'
  end
  return out

/* Of many elements the first and last 30 are shown, so that a fixture of
 * a million lines is dumped in a moment. */
shown_only_ends:
  if arg(1) = 31 & arg(2) > 60 then i = arg(2) - 30
  return 0

file_text:
  ft_size = chars(arg(1))
  ft_text = charin(arg(1), 1, ft_size)
  call stream arg(1), 'C', 'CLOSE'
  return ft_text

userid_uid:
  address system 'id -u > uid.out'
  uid = linein('uid.out')
  call stream 'uid.out', 'C', 'CLOSE'
  return uid
