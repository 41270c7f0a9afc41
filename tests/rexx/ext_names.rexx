/* PCRENames (extension): the named groups of a pattern, by number. */
call load_package

/* label, pattern argument, (no arguments), result, stem afterwards:
 * stem.0, then each element in brackets. */
call table "PCRENames('M', s)", 'drop m.', "names_shown('M')"
call row 'no groups',           '/abc/',                                  , '0', '0'
call row 'unnamed groups only', '/(a)(b)/',                               , '0', '0'
call row 'one name',            '/(?<year>\d+)/',                         , '0', '1 [1 year]'
call row 'by number, not name', '/(?<b>x)(?<a>y)/',                       , '0', '2 [1 b] [2 a]'  /* the library keeps them by name */
call row 'unnamed between',     '/(a)(?<x>b)(c)(?<w>d)/',                 , '0', '2 [2 x] [4 w]'
call row 'three syntaxes',      "/(?P<p>a)(?'q'b)(?<r>c)/",               , '0', '3 [1 p] [2 q] [3 r]'
call row 'shared name (?J)',    '/(?J)(?<n>a)|(?<n>b)/',                  , '0', '2 [1 n] [2 n]'
call row 'branch reset',        '/(?|(?<a>x)|(?<a>y))(?<z>q)/',           , '0', '2 [1 a] [2 z]'
call row 'nested',              '/(?<outer>a(?<inner>b))/',               , '0', '2 [1 outer] [2 inner]'
call row 'case kept',           '/(?<Zed>a)(?<zed>b)/',                   , '0', '2 [1 Zed] [2 zed]'
call row 'digits and _',        '/(?<_a1>a)(?<b_2>b)/',                   , '0', '2 [1 _a1] [2 b_2]'
call row 'name of 32',          '/(?<'copies('n', 32)'>a)/',              , '0', '1 [1 'copies('n', 32)']'
call row 'group 10 after 1',    '/(?<one>.)'copies('(.)', 8)'(?<ten>.)/', , '0', '2 [1 one] [10 ten]'
call row 'UTF-8 pattern',       '/(?<x>.)/8',                             , '0', '1 [1 x]'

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

names_shown:
  ns_out = value(arg(1)'.0')
  do ns_i = 1 to value(arg(1)'.0')
    ns_out = ns_out '['value(arg(1)'.'ns_i)']'
  end
  return ns_out
