/* PCRECompilePos (extension): PCRECompile, and where a refused pattern went
 * wrong, one-based in the pattern text (the library's offset + 1). */
call load_package

/* label, pattern argument, result, position, message: PCRECompilePos
 * must answer "4", give the position and store PCRECompile's message
 * (same_message says so).  pcregrep says "at offset 3" for a(b; the
 * library's offsets count bytes. */
as_compile = 'as PCRECompile'
call table "PCRECompilePos('ROW_RE', @, 'ROW_POS')", "row_pos = 'untouched'", 'row_pos', 'same_message(@)'
call row 'missing )',                     , "'/a(b/'",                '4', 4,   as_compile
call row 'unmatched )',                   , "'/a)/'",                 '4', 2,   as_compile
call row 'nothing to repeat',             , "'/*a/'",                 '4', 1,   as_compile
call row 'numbers out of order',          , "'/a{2,1}/'",             '4', 6,   as_compile
call row 'range out of order',            , "'/[z-a]/'",              '4', 4,   as_compile
call row '\ at the end',                  , "'/a\/'",                 '4', 3,   as_compile
call row 'group name with a digit first', , "'/(?P<1a>x)/'",          '4', 5,   as_compile
call row 'missing ]',                     , "'/abc[/'",               '4', 5,   as_compile
call row 'number too big',                , "'/x{99999}/'",           '4', 8,   as_compile
call row 'comment not closed',            , "'/a(?#xy/'",             '4', 7,   as_compile
call row 'unknown (? letter',             , "'/(?z)/'",               '4', 3,   as_compile
call row 'nested too deeply',             , "'/'copies('(', 300)'/'", '4', 252, as_compile
call row 'delimiter not counted',         , "'#ab)#'",                '4', 3,   as_compile
call row 'a letter after the delimiter',  , "'/a(b/i'",               '4', 4,   as_compile
call row 'bytes, not characters',         , "'/'||'C3A4'x||'(/8'",    '4', 4,   as_compile
call row 'invalid UTF-8',                 , "'/ab'||'FF'x||'/8'",     '4', 3,   as_compile
/* Rows where the two libraries stop at different places. */
call row 'duplicate name',       , "'/(?<n>a)(?<n>b)/'", '4', by_backend('pcre1', 12, 'pcre2', 13), as_compile
call row 'lookbehind not fixed', , "'/(?<=a+)b/'",       '4', by_backend('pcre1', 7, 'pcre2', 1),   as_compile
call row 'no such group',        , "'/\k<zz>/'",         '4', by_backend('pcre1', 6, 'pcre2', 4),   as_compile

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
/* label, pattern argument, result, position afterwards ('untouched' when
 * not set): with "1" the one-based position in the argument of the first
 * byte that is no letter, with "2" one past the argument's end; the
 * handle's variable afterwards. */
call table "PCRECompilePos('RE', @, 'POS')", "pos = 'untouched'; re = 'untouched'", 'pos', 're'
call row 'bad letter',                   , "'/a/q'",    '1', 4, 'untouched'
call row 'bad letter after letters',     , "'/a/imq8'", '1', 6, 'untouched'
call row 'bad letter: first of several', , "'/a/iqz'",  '1', 5, 'untouched'
call row 'bad letter: delimiter twice',  , "'/a/b/iq'", '1', 7, 'untouched'
call row 'no closing delimiter',         , "'/a'",      '2', 3, 'untouched'
call row 'only the delimiter',           , "'/'",       '2', 2, 'untouched'
call row 'empty pattern argument',       , "''",        '2', 1, 'untouched'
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
call check 'PCRECompile: message', re, by_backend('pcre1', 'missing )', 'pcre2', 'missing closing parenthesis')
call raises 'PCRECompile with three arguments', "PCRECompile('RE', '/a/', 'POS')", 40
call raises 'two arguments', "PCRECompilePos('RE', '/a/')", 40
call raises 'four arguments', "PCRECompilePos('RE', '/a/', 'POS', 1)", 40
exit done()

/* same_message pattern argument: as_compile when the message PCRECompilePos
 * stored in ROW_RE is PCRECompile's for the same argument, else the two. */
same_message:
  call PCRECompile 'ROW_PLAIN', arg(1)
  if row_re == row_plain then return as_compile
  return 'PCRECompilePos:' row_re', PCRECompile:' row_plain
