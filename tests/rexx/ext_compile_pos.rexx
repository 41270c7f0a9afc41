/* PCRECompilePos (extension): PCRECompile, and where a refused pattern went
 * wrong, one-based in the pattern text (the library's offset + 1). */
call load_package

/* pos_row label, pattern argument, position: PCRECompilePos must answer
 * "4", store PCRECompile's message and give the position.  pcregrep says
 * "at offset 3" for a(b; the library's offsets count bytes. */
call pos_row 'missing )',              '/a(b/',             4
call pos_row 'unmatched )',            '/a)/',              2
call pos_row 'nothing to repeat',      '/*a/',              1
call pos_row 'numbers out of order',   '/a{2,1}/',          6
call pos_row 'range out of order',     '/[z-a]/',           4
call pos_row '\ at the end',           '/a\/',              3
call pos_row 'group name with a digit first', '/(?P<1a>x)/', 5
call pos_row 'missing ]',              '/abc[/',            5
call pos_row 'number too big',         '/x{99999}/',        8
call pos_row 'comment not closed',     '/a(?#xy/',          7
call pos_row 'unknown (? letter',      '/(?z)/',            3
call pos_row 'nested too deeply',      '/'copies('(', 300)'/', 252
call pos_row 'delimiter not counted',  '#ab)#',             3
call pos_row 'a letter after the delimiter', '/a(b/i',      4
call pos_row 'bytes, not characters',  '/'||'C3A4'x||'(/8', 4
call pos_row 'invalid UTF-8',          '/ab'||'FF'x||'/8',  3
/* Rows where the two libraries stop at different places. */
call pos_row 'duplicate name',         '/(?<n>a)(?<n>b)/',  by_backend(12, 13)
call pos_row 'lookbehind not fixed',   '/(?<=a+)b/',        by_backend(7, 1)
call pos_row 'no such group',          '/\k<zz>/',          by_backend(6, 4)

/* Not the library's refusal: position 0, message as PCRECompile's. */
call check 'letter g', PCRECompilePos('RE', '/a/g', 'POS'), '4'
call check 'letter g: position', pos, 0
call check 'letter g: message', re, 'the letters g and G are exec letters, not compile letters'

/* Compiled: position 0, the handle as PCRECompile gives it. */
pos = 'untouched'
call check 'compiled', PCRECompilePos('RE', '/(a)b/i', 'POS'), '0'
call check 'compiled: position', pos, 0
call check 'compiled: handle', PCREExec('M', re, 'xAb'), '0'
call check 'compiled: positions', m.1 m.2, '2 4'

/* Refusals before compiling, in PCRECompile's order: the handle's
 * variable is never set; the position is, but for "3". */
/* refusal_row label, pattern argument, result, position afterwards
 * ('untouched' when not set): with "1" the one-based position in the
 * argument of the first byte that is no letter, with "2" one past the
 * argument's end. */
call refusal_row 'bad letter',                 '/a/q',     '1', 4
call refusal_row 'bad letter after letters',   '/a/imq8',  '1', 6
call refusal_row 'bad letter: first of several', '/a/iqz',  '1', 5
call refusal_row 'bad letter: delimiter twice', '/a/b/iq', '1', 7
call refusal_row 'no closing delimiter',       '/a',       '2', 3
call refusal_row 'only the delimiter',         '/',        '2', 2
call refusal_row 'empty pattern argument',     '',         '2', 1
pos = 'untouched'; re = 'untouched'
call check 'omitted pattern argument', PCRECompilePos('RE', , 'POS'), '2'
call check 'omitted pattern argument: position', pos, 1
pos = 'untouched'
call check 'no name', PCRECompilePos('', '/a/', 'POS'), '3'
call check 'no position name', PCRECompilePos('RE', '/a/', ''), '3'
call check 'no pattern before no position name', PCRECompilePos('RE', '', ''), '2'
call check 'no position name before a bad letter', PCRECompilePos('RE', '/a/q', ''), '3'
call check 'nothing set', pos re, 'untouched untouched'
call check 'position in a stem element', PCRECompilePos('RE', '/(/', 'P.1'), '4'
call check 'position in a stem element: value', p.1, 2

/* PCRECompile itself is unchanged: the same message, no third argument. */
call check 'PCRECompile', PCRECompile('RE', '/a(b/'), '4'
call check 'PCRECompile: message', re, by_backend('missing )', 'missing closing parenthesis')
call raises 'PCRECompile with three arguments', "PCRECompile('RE', '/a/', 'POS')", 40
call raises 'two arguments', "PCRECompilePos('RE', '/a/')", 40
call raises 'four arguments', "PCRECompilePos('RE', '/a/', 'POS', 1)", 40
exit done()

pos_row:
  parse arg row_label, row_pattern, row_position
  row_pos = 'untouched'
  if \check(row_label, PCRECompilePos('ROW_RE', row_pattern, 'ROW_POS'), '4') then return
  call check row_label 'position', row_pos, row_position
  call PCRECompile 'ROW_PLAIN', row_pattern
  call check row_label 'message', row_re, row_plain
  return

refusal_row:
  parse arg row_label, row_pattern, row_rc, row_pos
  pos = 'untouched'; re = 'untouched'
  call check row_label, PCRECompilePos('RE', row_pattern, 'POS'), row_rc
  call check row_label 'position', pos, row_pos
  call check row_label 'handle variable', re, 'untouched'
  return
