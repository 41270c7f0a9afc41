/* PCREMatch and PCREExecAll t (extensions): the texts of a match and of its
 * groups, numbered and named, beside the positions. */
call load_package

/* label, pattern argument, subject, result, texts: M is dropped, and texts
 * is m.0.0 .. m.0.g in brackets for every group g of the pattern, then
 * NAME=[m.NAME] for each of the pattern's names (as REXX symbols, so names
 * alike but for case once, in the order of their groups). */
call table "PCREMatch('M', s, @)", 'drop m.', "texts_shown('M')"
call row 'no groups',                   '/b+/',                          "'abbc'",       '0', '[bb]'
call row 'two groups',                  '/(\w)(\w)/',                    "'ab'",         '0', '[ab] [a] [b]'
call row 'unset middle group',          '/(a)|(b)/',                     "'b'",          '0', '[b] [] [b]'
call row 'unset trailing group',        '/(a)(x)?/',                     "'a'",          '0', '[a] [a] []'
call row 'empty match',                 '/x*/',                          "'a'",          '0', '[]'
call row 'empty group set',             '/a(x*)b/',                      "'ab'",         '0', '[ab] []'
call row 'named',                       '/(?<year>\d{4})-(?<mon>\d\d)/', "'on 2024-05'", '0', '[2024-05] [2024] [05] YEAR=[2024] MON=[05]'
call row 'named and unnamed',           '/(\w)-(?<last>\w)/',            "'a-b'",        '0', '[a-b] [a] [b] LAST=[b]'
call row 'unset named group',           '/(?<a>x)?y/',                   "'y'",          '0', '[y] [] A=[]'
call row '(?J): the set one',           '/(?J)(?<n>a)|(?<n>b)/',         "'b'",          '0', '[b] [] [b] N=[b]'
call row '(?J): the first set',         '/(?J)(?<n>a)(?<n>b)/',          "'ab'",         '0', '[ab] [a] [b] N=[a]'
call row '(?J): none set',              '/(?J)(?:(?<n>a)|(?<n>b))?c/',   "'c'",          '0', '[c] [] [] N=[]'
call row 'lower-case name upper-cased', '/(?<word>\w+)/',                "'hi'",         '0', '[hi] [hi] WORD=[hi]'
call row 'names alike but for case',    '/(?<Zed>a)(?<zed>b)/',          "'ab'",         '0', '[ab] [a] [b] ZED=[a]'
call row 'name with _ and digits',      '/(?<_a1>a)(?<b_2>b)/',          "'ab'",         '0', '[ab] [a] [b] _A1=[a] B_2=[b]'
call row 'UTF-8 texts',                 '/(.)(.)/8',                     "ae'b'",        '0', '['ae'b] ['ae'] [b]'
call row 'UTF-8 bytes without 8',       '/(.)/',                         "ae",           '0', '['left(ae, 1)'] ['left(ae, 1)']'
call row 'NUL bytes kept',              '/a(.)b/',                       "'xa'nul'b'",   '0', '[a'nul'b] ['nul']'
call row 'branch reset',                '/(?|(?<v>x)|(?<v>y))/',         "'y'",          '0', '[y] [y] V=[y]'

/* PCREMatch sets exactly what PCREExec sets, then the texts. */
call check 'compile D', PCRECompile('D', '/(?<y>\d+)-(\d+)(x)?/'), '0'
drop m.
call check 'match', PCREMatch('M', d, 'at 12-345 now', 2), '0'
call check_stem 'positions as PCREExec', 'M', '6 4 10 4 6 7 10'
call check 'positions as PCREExec: PCREExec', PCREExec('E', d, 'at 12-345 now', 2), '0'
call check_stem 'positions as PCREExec: E', 'E', '6 4 10 4 6 7 10'
call check 'text beyond the reported groups is empty', m.0.3, ''
call check 'named element', m.y, '12'
call check 'element beyond the groups not set', symbol('M.0.4'), 'LIT'
call check 'stem name with full stop', PCREMatch('N.', d, '1-2'), '0'
call check 'stem name with full stop: texts', n.0.0 n.0.1 n.0.2 n.y, '1-2 1 2 1'
/* The stem is replaced: "-1" leaves stem.0 = 0 alone, and no element of
 * an earlier match nor a default value the program set survives. */
m.0.1 = 'kept'
call check 'no match', PCREMatch('M', d, 'none'), '-1'
call check 'no match: stem replaced', symbol('M.0.1') m.0 symbol('M.Y'), 'LIT 0 LIT'
call check 'longer match first', PCREMatch('M', d, '1-2x'), '0'
call check 'then shorter', PCREMatch('M', d, '1-2'), '0'
call check 'then shorter: group 3', '['m.0.3']' symbol('M.7') symbol('M.8'), '[] LIT LIT'
call check 'match with one pair', PCREMatch('M', d, 'x1-2', 2), '0'
m. = 'default'
call check 'default value', PCREMatch('M', d, '1-2'), '0'
call check 'default value gone', symbol('M.9') symbol('M.X'), 'LIT LIT'
/* Groups beyond the 511 that positions report get no text. */
call check 'compile many groups', PCRECompile('G', '/'copies('(a)', 600)'/'), '0'
call check 'many groups', PCREMatch('M', g, copies('a', 600)), '0'
call check 'many groups: texts', m.0 m.0.511 symbol('M.0.512'), '1024 a LIT'

/* Refusals in PCREExec's order; nothing set. */
drop m.
call check 'start 0', PCREMatch('M', d, '1-2', 0), '6'
call check 'letter t', PCREMatch('M', d, '1-2', , 't'), '1'
call check 'bad start before bad letter', PCREMatch('M', d, '1-2', 0, 't'), '6'
call check 'bad handle', PCREMatch('M', 'PCRE[0]', '1-2'), '5'
call check 'bad handle before no stem', PCREMatch('', 'PCRE[0]', '1-2'), '5'
call check 'no stem', PCREMatch('', d, '1-2'), '3'
call check 'nothing set', symbol('M.0') symbol('M.0.0'), 'LIT LIT'
call check 'omitted subject', PCREMatch('M', d, , 1), '-1'
call check 'omitted subject: stem.0 alone', m.0 symbol('M.0.0'), '0 LIT'
call check 'invalid stem name', PCREMatch('M X', d, '1-2'), '100'
call check 'letters A b e g', PCREMatch('M', d, 'x1-2', 2, 'Abeg'), '0'
call check 'letters A b e g: texts', m.0.0, '1-2'
call raises 'two arguments', "PCREMatch('M', d)", 40
call raises 'six arguments', "PCREMatch('M', d, 'a', 1, '', 1)", 40

/* PCREExecAll t: stem.i.0.g and stem.i.NAME for each match i. */
call check 'compile W', PCRECompile('W', '/(?<first>\w)(\w*)(?<dot>\.)?/'), '0'
drop a.
call check 'all texts', PCREExecAll('A', w, 'ab. c de.', , 't'), '0'
call check 'all texts: count', a.0, '3'
call check 'all texts: match 1', a.1.0.0 a.1.0.1 a.1.0.2 a.1.0.3 a.1.first a.1.dot, 'ab. a b . a .'
call check 'all texts: match 2', a.2.0.0 a.2.0.1 '['a.2.0.2']' '['a.2.0.3']' a.2.first '['a.2.dot']', 'c c [] [] c []'
call check 'all texts: match 3', a.3.0.0 a.3.first a.3.dot, 'de. d .'
call check 'all texts: positions kept', a.2.0 a.2.1 a.2.2, '6 5 6'
drop a.
call check 'texts and limit', PCREExecAll('A', w, 'ab. c de.', 2, 't', 1), '0'
call check 'texts and limit: stem', a.0 a.1.0.0 a.1.first symbol('A.2.0.0'), '1 b. b LIT'
drop a.
call check 'c counts only, also with t', PCREExecAll('A', w, 'ab c', , 'tc'), '0'
call check 'c counts only: stem', a.0 symbol('A.1.0') symbol('A.1.0.0'), '2 LIT LIT'
drop a.
call check 't, no match', PCREExecAll('A', w, '...', , 't'), '-1'
call check 't, no match: stem', a.0 symbol('A.1.0.0'), '0 LIT'
call check 't with A b e g', PCREExecAll('A', w, 'ab c', , 'Abegt'), '0'
call check 't with A b e g: stem', a.0 a.1.0.0, '1 ab'
call check 't, omitted subject', PCREExecAll('A', 'PCRE['substr(w, 6, 8)']', , , 't'), '-1'
call check 'compile E', PCRECompile('E', '/x*/'), '0'
drop a.
call check 't, empty matches of an omitted subject', PCREExecAll('A', e, , , 't'), '0'
call check 't, empty matches: stem', a.0 '['a.1.0.0']', '1 []'
call check 't, invalid stem name', PCREExecAll('A X', w, 'ab', , 't'), '100'
exit done()

texts_shown:
  call PCRENames 'TS_N', s
  ts_groups = 0
  do ts_g = 0 while symbol(arg(1)'.0.'ts_g) == 'VAR'
    ts_groups = ts_g
  end
  ts_out = ''
  do ts_g = 0 to ts_groups
    ts_out = ts_out '['value(arg(1)'.0.'ts_g)']'
  end
  ts_seen = ''
  do ts_i = 1 to ts_n.0
    ts_name = translate(word(ts_n.ts_i, 2))
    if wordpos(ts_name, ts_seen) > 0 then iterate
    ts_seen = ts_seen ts_name
    ts_out = ts_out ts_name'=['value(arg(1)'.'ts_name)']'
  end
  return strip(ts_out)
