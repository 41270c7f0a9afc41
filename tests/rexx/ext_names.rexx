/* PCRENames (extension): the named groups of a pattern, by number. */
call load_package

/* names_row label, pattern argument, stem afterwards: stem.0, then each
 * element in brackets. */
call names_row 'no groups',           '/abc/',                          '0'
call names_row 'unnamed groups only', '/(a)(b)/',                       '0'
call names_row 'one name',            '/(?<year>\d+)/',                 '1 [1 year]'
call names_row 'by number, not name', '/(?<b>x)(?<a>y)/',               '2 [1 b] [2 a]'  /* the library keeps them by name */
call names_row 'unnamed between',     '/(a)(?<x>b)(c)(?<w>d)/',         '2 [2 x] [4 w]'
call names_row 'three syntaxes',      "/(?P<p>a)(?'q'b)(?<r>c)/",       '3 [1 p] [2 q] [3 r]'
call names_row 'shared name (?J)',    '/(?J)(?<n>a)|(?<n>b)/',          '2 [1 n] [2 n]'
call names_row 'branch reset',        '/(?|(?<a>x)|(?<a>y))(?<z>q)/',   '2 [1 a] [2 z]'
call names_row 'nested',              '/(?<outer>a(?<inner>b))/',       '2 [1 outer] [2 inner]'
call names_row 'case kept',           '/(?<Zed>a)(?<zed>b)/',           '2 [1 Zed] [2 zed]'
call names_row 'digits and _',        '/(?<_a1>a)(?<b_2>b)/',           '2 [1 _a1] [2 b_2]'
call names_row 'name of 32',          '/(?<'copies('n', 32)'>a)/',      '1 [1 'copies('n', 32)']'
call names_row 'group 10 after 1',    '/(?<one>.)'copies('(.)', 8)'(?<ten>.)/', '2 [1 one] [10 ten]'
call names_row 'UTF-8 pattern',       '/(?<x>.)/8',                     '1 [1 x]'

/* Handle first, then the stem name; the stem is replaced, so nothing of
 * earlier values stays, a default value included. */
call check 'compile P', PCRECompile('P', '/(?<a>x)/'), '0'
call check 'bad handle', PCRENames('N', 'PCRE[0]'), '5'
call check 'empty handle', PCRENames('N', ''), '5'
call check 'bad handle before no stem', PCRENames('', 'PCRE[0]'), '5'
call check 'empty stem', PCRENames('', p), '3'
call check 'omitted stem', PCRENames(, p), '3'
call check 'invalid stem name', PCRENames('N X', p), '100'
call check 'without study data', PCRENames('N', 'PCRE['substr(p, 6, 8)']'), '0'
drop n.
n.2 = 'old'
call check 'one name', PCRENames('N.', p), '0'
call check 'one name: stem replaced', n.0 n.1 symbol('N.2'), '1 1 a LIT'
n. = 'default'
call check 'default value', PCRENames('N', p), '0'
call check 'default value gone', n.0 n.1 symbol('N.2'), '1 1 a LIT'

/* Argument counts */
call raises 'one argument', "PCRENames('N')", 40
call raises 'three arguments', "PCRENames('N', p, 1)", 40
exit done()

names_row:
  parse arg row_label, row_pattern, row_stem
  if \check(row_label 'compiles', PCRECompile('S', row_pattern), '0') then return
  drop m.
  call check row_label, PCRENames('M', s), '0'
  row_got = m.0
  do row_i = 1 to m.0
    row_got = row_got '['m.row_i']'
  end
  call check row_label 'names', row_got, row_stem
  return
