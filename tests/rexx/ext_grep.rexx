/* PCREGrep and PCREGrepBlock (extensions): records selected in one call. */
call load_package

/* label, pattern argument, call arguments after the handle (the in stem's
 * name first, as records() gives it: records(n, r1, r2, ...) sets in.0 to
 * n and in.1, in.2, ... to the records), result, out afterwards as
 * grep_text shows it.  S is the handle; OUT and IN are dropped before each
 * call. */
call table "PCREGrep('OUT', s, @)", 'drop out. in.', "grep_text('OUT', 0)"
call row 'selects the matching',              '/b/',    "records(3, 'abc', 'xyz', 'b')",            '0',  '2 | 1 [abc] | 3 [b]'
call row 'empty stem',                        '/b/',    "records(0)",                               '-1', '0'
call row 'empty stem, //',                    '//',     "records(0)",                               '-1', '0'
call row 'empty record matches //',           '//',     "records(1, '')",                           '0',  '1 | 1 []'
call row 'empty record, /b/',                 '/b/',    "records(1, '')",                           '-1', '0'
call row 'none selected',                     '/z/',    "records(2, 'abc', 'xy')",                  '-1', '0'
call row 'records taken whole: LF, CR',       '/^b$/',  "records(3, 'a'lf'b', 'b'cr, 'b')",         '0',  '1 | 3 [b]'
call row 'multiline inside a record',         '/^b$/m', "records(2, 'a'lf'b', 'c')",                '0',  '1 | 1 [610A62]'
call row 'NUL bytes in records',              '/b/',    "records(2, nul'b'nul, nul)",               '0',  '1 | 1 [006200]'
call row 'NUL matched',                       '/\x00/', "records(2, 'a', nul)",                     '0',  '1 | 2 [00]'
call row 'each record its own subject',       '/^a/',   "records(2, 'xa', 'ab')",                   '0',  '1 | 2 [ab]'
call row 'invert',                            '/b/',    "records(3, 'abc', 'xyz', ''), , 'v'",      '0',  '2 | 2 [xyz] | 3 []'
call row 'invert, all match',                 '/a*/',   "records(2, 'abc', 'xyz'), , 'v'",          '-1', '0'
call row 'count only',                        '/b/',    "records(3, 'abc', 'xyz', 'b'), , 'c'",     '0',  '2 | - | -'
call row 'count only inverted',               '/b/',    "records(3, 'abc', 'xyz', 'b'), , 'vc'",    '0',  '1 | -'
call row 'count only, none',                  '/z/',    "records(1, 'abc'), , 'c'",                 '-1', '0'
call row 'first match',                       '/b+/',   "records(2, 'abbcb', 'x'), , 'f'",          '0',  '1 | 1 [abbcb] 2 2 4'
call row 'all matches',                       '/b+/',   "records(2, 'abbcb', 'b'), , 'o'",          '0',  '2 | 1 [abbcb] 4 2 4 5 6 | 2 [b] 2 1 2'
call row 'all matches, empty ones',           '/a*/',   "records(1, 'baaac'), , 'o'",               '0',  '1 | 1 [baaac] 8 1 1 2 5 5 5 6 6'
call row 'o with f is o',                     '/b/',    "records(1, 'bb'), , 'fo'",                 '0',  '1 | 1 [bb] 4 1 2 2 3'
call row 'f with o is o',                     '/b/',    "records(1, 'bb'), , 'of'",                 '0',  '1 | 1 [bb] 4 1 2 2 3'
call row 'positions inverted: none',          '/b/',    "records(2, 'a', 'b'), , 'vo'",             '0',  '1 | 1 [a] 0'
call row 'UTF-8 positions count bytes',       '/b/8',   "records(1, ae'b'), , 'f'",                 '0',  '1 | 1 [C3A462] 2 3 4'
call row 'start 2',                           '/b/',    "records(3, 'b', 'b', 'b'), 2",             '0',  '2 | 2 [b] | 3 [b]'
call row 'start at the last',                 '/b/',    "records(2, 'b', 'b'), 2",                  '0',  '1 | 2 [b]'
call row 'start beyond the last',             '/b/',    "records(1, 'b'), 2",                       '-1', '0'
call row 'limit 2',                           '/b/',    "records(4, 'b', 'a', 'b', 'b'), , , 2",    '0',  '2 | 1 [b] | 3 [b]'
call row 'limit counts selected ones',        '/b/',    "records(4, 'a', 'b', 'a', 'b'), , 'v', 1", '0',  '1 | 1 [a]'
call row 'limit with count only',             '/b/',    "records(3, 'b', 'b', 'b'), , 'c', 2",      '0',  '2 | - | -'
call row 'limit empty: all',                  '/b/',    "records(2, 'b', 'b'), , , ''",             '0',  '2 | 1 [b] | 2 [b]'
call row 'exec letter A',                     '/b/',    "records(2, 'ab', 'ba'), , 'A'",            '0',  '1 | 2 [ba]'
call row 'exec letter g',                     '/a*/',   "records(3, '', 'x', 'a'), , 'g'",          '0',  '1 | 3 [a]'
call row 'exec letter b',                     '/^a/',   "records(1, 'a'), , 'b'",                   '-1', '0'
call row 'exec letter e',                     '/a$/',   "records(1, 'a'), , 'e'",                   '-1', '0'
call row 'bad UTF-8 part-way',                '/a/8',   "records(2, 'a', 'FF'x)",                   '-2', 'UNSET'
call row 'bad UTF-8 in an unselected record', '/z/8',   "records(2, 'a', 'FF'x), , 'v'",            '-2', 'UNSET'

/* in.0 and the records must hold values: "9" sets nothing.  records()
 * leaves in.0 unset when its first argument is omitted, and each record
 * whose argument is omitted.  label, pattern argument, call arguments after
 * the handle, result, whether out.0 is set afterwards (VAR) or not (LIT). */
call table "PCREGrep('OUT', s, @)", 'drop out. in.', "symbol('OUT.0')"
call row 'in.0 unset',                    '/b/', "records()",              '9', 'LIT'
call row 'in.0 not a number',             '/b/', "records('x')",           '9', 'LIT'
call row 'in.0 negative',                 '/b/', "records(-1)",            '9', 'LIT'
call row 'in.0 not whole',                '/b/', "records(1.5)",           '9', 'LIT'
call row 'in.0 empty',                    '/b/', "records('')",            '9', 'LIT'
call row 'in.0 too large',                '/b/', "records(copies(9, 30))", '9', 'LIT'
call row 'in.0 with blanks',              '/b/', "records(' 1 ', 'b')",    '0', 'VAR'
call row 'a record unset',                '/b/', "records(3, 'b', , 'b')", '9', 'LIT'
call row 'unset past the limit not read', '/b/', "records(3, 'b'), , , 1", '0', 'VAR'
call row 'unset before start not read',   '/b/', "records(2, , 'b'), 2",   '0', 'VAR'

/* label, pattern argument, call arguments after the handle (the block
 * first), result, out as grep_text shows it for a block: out.0, out.0.1
 * and out.0.2, then per record its number, text, position. */
call table "PCREGrepBlock('OUT', s, @)", 'drop out.', "grep_text('OUT', 1)"
call row 'lines',                               '/b/',       "'ab'lf'c'lf'b'lf",          '0',  '2 3 8 | 1 [ab] 1 | 3 [b] 6'
call row 'no final line end',                   '/b/',       "'ab'lf'c'lf'b'",            '0',  '2 3 7 | 1 [ab] 1 | 3 [b] 6'
call row 'empty block',                         '//',        "''",                        '-1', '0 0 1'
call row 'omitted block is empty',              '//',        ", 1",                       '-1', '0 0 1'
call row 'one empty line',                      '//',        "lf",                        '0',  '1 1 2 | 1 [] 1'
call row 'empty lines',                         '/^$/',      "lf'a'lf||lf",               '0',  '2 3 5 | 1 [] 1 | 3 [] 4'
call row 'CRLF: CR not in the line',            '/b$/',      "'ab'crlf'b'cr||crlf",       '0',  '1 2 9 | 1 [ab] 1'  /* the second line is b and a CR */
call row 'CRLF: empty line',                    '/^$/',      "crlf||crlf'a'",             '0',  '2 3 6 | 1 [] 1 | 2 [] 3'
call row 'CR at the very end is in the line',   '/b\r$/',    "'a'lf'b'cr",                '0',  '1 2 5 | 2 [620D] 3'
call row 'lone CR inside a line',               '/a\rb/',    "'a'cr'b'lf",                '0',  '1 1 5 | 1 [610D62] 1'
call row 'NUL bytes in lines',                  '/b/',       "nul'b'lf||nul",             '0',  '1 2 5 | 1 [0062] 1'
call row 'no lookbehind across lines',          '/(?<=a)b/', "'a'lf'b'lf'ab'",            '0',  '1 3 7 | 3 [ab] 5'
call row 'no ^ matter of the block',            '/^b/',      "'ab'lf'bc'",                '0',  '1 2 6 | 2 [bc] 4'
call row 'invert',                              '/b/',       "'ab'lf'c'lf||lf, , 'v'",    '0',  '2 3 7 | 2 [c] 4 | 3 [] 6'
call row 'count only',                          '/b/',       "'ab'lf'c'lf'b', , 'c'",     '0',  '2 3 7 | - | -'
call row 'count only, none',                    '/z/',       "'ab'lf'c', , 'c'",          '-1', '0 2 5'
call row 'all matches',                         '/b/',       "'bab'lf'b', , 'o'",         '0',  '2 2 6 | 1 [bab] 1 4 1 2 3 4 | 2 [b] 5 2 1 2'
call row 'first match',                         '/b/',       "'bab'lf'b', , 'f'",         '0',  '2 2 6 | 1 [bab] 1 2 1 2 | 2 [b] 5 2 1 2'
call row 'p: unterminated last line held back', '/b/',       "'ab'lf'b', , 'p'",          '0',  '1 1 4 | 1 [ab] 1'
call row 'p: nothing to hold back',             '/b/',       "'ab'lf'b'lf, , 'p'",        '0',  '2 2 6 | 1 [ab] 1 | 2 [b] 4'
call row 'p: a single partial line',            '/b/',       "'abc', , 'p'",              '-1', '0 0 1'
call row 'p: CR held back with its line',       '/b/',       "'b'lf'b'cr, , 'p'",         '0',  '1 1 3 | 1 [b] 1'
call row 'p: empty block',                      '/b/',       "'', , 'p'",                 '-1', '0 0 1'
call row 'start: lines counted from it',        '/b/',       "'b'lf'b'lf'b', 3",          '0',  '2 2 6 | 1 [b] 3 | 2 [b] 5'
call row 'start inside a line',                 '/^b/',      "'ab'lf'b', 2",              '0',  '2 2 5 | 1 [b] 2 | 2 [b] 4'
call row 'start at end + 1',                    '//',        "'ab', 3",                   '-1', '0 0 3'
call row 'start past end + 1',                  '//',        "'ab', 9",                   '-1', '0 0 9'
call row 'limit: reading stops',                '/b/',       "'b'lf'a'lf'b'lf'b', , , 2", '0',  '2 3 7 | 1 [b] 1 | 3 [b] 5'
call row 'limit with invert',                   '/b/',       "'b'lf'a'lf'a', , 'v', 1",   '0',  '1 2 5 | 2 [a] 3'
/* n: a NUL ends a line too; a run of empty lines, once one of them was
 * matched, is taken in one step when they are passed over or counted. */
call row 'n: NUL ends a line',                     '/b/',    "'ab'nul'c'nul'b'lf, , 'n'",      '0', '2 3 8 | 1 [ab] 1 | 3 [b] 6'
call row 'n: a run of NULs passed over',           '/b/',    "'b'copies(nul, 5)'b'nul, , 'n'", '0', '2 6 9 | 1 [b] 1 | 6 [b] 7'
call row 'n: a run of NULs counted',               '/^$/',   "'a'copies(nul, 4)'a', , 'nc'",   '0', '3 5 7 | - | - | -'
call row 'n: a counted run stops at the limit',    '/^$/',   "copies(nul, 6)'a', , 'nc', 4",   '0', '4 4 5 | - | - | - | -'
call row 'n: selected empty lines each listed',    '/^$/',   "'a'copies(nul, 3), , 'n'",       '0', '2 3 5 | 2 [] 3 | 3 [] 4'
call row 'n: empty lines of LF and NUL mixed',     '/a/',    "nul||lf||nul'a'lf||lf, , 'nv'",  '0', '4 5 7 | 1 [] 1 | 2 [] 2 | 3 [] 3 | 5 [] 6'
call row 'n: a CR before NUL stays',               '/a\r$/', "'a'cr||nul, , 'n'",              '0', '1 1 4 | 1 [610D] 1'
call row 'n with p: held back after the last NUL', '/b/',    "'b'nul'b', , 'np'",              '0', '1 1 3 | 1 [b] 1'
call row 'n: LF far behind many NULs',             '/b/',    "copies('b'nul, 3)'b'lf, , 'n'",  '0', '4 4 9 | 1 [b] 1 | 2 [b] 3 | 3 [b] 5 | 4 [b] 7'
/* r: a CR before LF is part of the line */
call row 'r: CR before LF kept',          '/b\r$/', "'ab'crlf'b'lf, , 'r'", '0', '1 2 7 | 1 [61620D] 1'
call row 'r: an empty CRLF line is a CR', '/^$/',   "crlf||lf, , 'r'",      '0', '1 2 4 | 2 [] 3'
/* j: out.0.3 (shown in angle brackets) the texts of every non-empty
 * match, each with a LF, and no out.i (so "-" for each) */
call row 'j: texts of all matches',       '/\w+/', "'ab cd'lf'--'lf'e', , 'j'", '0',  '2 3 11 <61620A63640A650A> | - | -'
call row 'j: empty matches give no text', '/x*/',  "'ax'lf'b', , 'j'",          '0',  '2 2 5 <780A> | - | -'
call row 'j: none selected',              '/z/',   "'ab', , 'j'",               '-1', '0 1 3 <>'
call row 'j: with a limit',               '/\w/',  "'a'lf'b'lf'c', , 'j', 2",   '0',  '2 2 5 <610A620A> | - | -'
call row 'j with v: no texts',            '/a/',   "'a'lf'b', , 'jv'",          '0',  '1 2 4 <> | -'
call row 'j with r: a CR matched',        '/\s+/', "'a b'crlf, , 'jr'",         '0',  '1 1 6 <200A0D0A> | -'
call row 'bad UTF-8 part-way',            '/b/8',  "'b'lf'FF'x, , 'c'",         '-2', 'UNSET'

/* Refusals in the shared order: start, letters, handle, out name, limit,
 * then the in name.  Nothing is set: label, call, result, symbol('OUT.0')
 * afterwards. */
call table '@', 'drop out.', "symbol('OUT.0')"
call check 'compile P', PCRECompile('P', '/b/'), '0'
in.0 = 1; in.1 = 'b'
call row 'start 0',                 , "PCREGrep('OUT', p, 'IN', 0)",           '6',   'LIT'
call row 'start empty',             , "PCREGrep('OUT', p, 'IN', '')",          '6',   'LIT'
call row 'letter p in PCREGrep',    , "PCREGrep('OUT', p, 'IN', , 'p')",       '1',   'LIT'
call row 'letter V',                , "PCREGrep('OUT', p, 'IN', , 'V')",       '1',   'LIT'
call row 'letter n in PCREGrep',    , "PCREGrep('OUT', p, 'IN', , 'n')",       '1',   'LIT'
call row 'letter j in PCREGrep',    , "PCREGrep('OUT', p, 'IN', , 'j')",       '1',   'LIT'
call row 'letter x in a block',     , "PCREGrepBlock('OUT', p, 'b', , 'x')",   '1',   'LIT'
call row 'bad handle',              , "PCREGrep('OUT', 'PCRE[0]', 'IN')",      '5',   'LIT'
call row 'omitted handle',          , "PCREGrepBlock('OUT', , 'b')",           '5',   'LIT'
call row 'empty out',               , "PCREGrep('', p, 'IN')",                 '3',   'LIT'
call row 'omitted out, block',      , "PCREGrepBlock(, p, 'b')",               '3',   'LIT'
call row 'limit 0',                 , "PCREGrep('OUT', p, 'IN', , , 0)",       '7',   'LIT'
call row 'limit x, block',          , "PCREGrepBlock('OUT', p, 'b', , , 'x')", '7',   'LIT'
call row 'empty in',                , "PCREGrep('OUT', p, '')",                '3',   'LIT'
call row 'omitted in',              , "PCREGrep('OUT', p, , 1)",               '3',   'LIT'
call row 'start before letters',    , "PCREGrep('OUT', p, 'IN', 0, 'x')",      '6',   'LIT'
call row 'letters before handle',   , "PCREGrep('OUT', 'x', 'IN', , 'x')",     '1',   'LIT'
call row 'handle before out',       , "PCREGrep('', 'x', 'IN')",               '5',   'LIT'
call row 'out before limit',        , "PCREGrep('', p, 'IN', , , 0)",          '3',   'LIT'
call row 'limit before in',         , "PCREGrep('OUT', p, '', , , 0)",         '7',   'LIT'
call row 'out name refused',        , "PCREGrep('OUT X', p, 'IN')",            '100', 'LIT'
call row 'out name refused, block', , "PCREGrepBlock('OUT X', p, 'b')",        '100', 'LIT'
call row 'in name refused',         , "PCREGrep('OUT', p, 'IN X')",            '100', 'LIT'
call row 'in name 100: no records', , "PCREGrep('OUT', p, '100')",             '9',   'LIT'
call raises 'two arguments', "PCREGrep('OUT', p)", 40
call raises 'seven arguments', "PCREGrep('OUT', p, 'IN', 1, '', 1, 'x')", 40
call raises 'block, seven arguments', "PCREGrepBlock('OUT', p, 'b', 1, '', 1, 'x')", 40

/* out is replaced: "0" and "-1" drop it first, so no element of an
 * earlier call nor a default value the program set stays; a refusal and
 * "-2" set nothing, out.0 included. */
drop out.
out.0 = 'old'; out.3.1 = 'earlier'
in.0 = 2; in.1 = 'b'; in.2 = 'b'
call check 'two selected', PCREGrep('OUT', p, 'IN'), '0'
call check 'earlier gone', out.0 symbol('OUT.3.1') symbol('OUT.1.3') symbol('OUT.1.4'), '2 LIT LIT LIT'
call check 'none selected', PCREGrep('OUT', p, 'IN', , 'v'), '-1'
call check 'none selected: out.0 alone', out.0 symbol('OUT.1.1'), '0 LIT'
out. = 'default'
call check 'block, default value', PCREGrepBlock('OUT', p, 'b'lf'a'lf'b'), '0'
call check 'block, default value gone', out.0 out.2.2 symbol('OUT.3.1') symbol('OUT.X'), '2 b LIT LIT'
call check 'block after a longer block', PCREGrepBlock('OUT', p, 'b'), '0'
call check 'block after a longer block: one', out.0 out.0.1 symbol('OUT.2.1'), '1 1 LIT'
/* The selected records are the package's own copies when in is dropped. */
in.0 = 3; in.1 = 'b'; in.2 = 'x'; in.3 = copies('ab', 600000)
call check 'out is in', PCREGrep('IN', p, 'IN'), '0'
call check 'out is in: replaced', in.0 in.1.1 in.1.2 in.2.1 (in.2.2 == copies('ab', 600000)) symbol('IN.3'), '2 1 b 3 1 LIT'
drop in.
in.0 = 2; in.1 = 'b'; in.2 = 'b'
out.0 = 'old'
call check 'refused', PCREGrep('OUT', p, 'IN', , , 'x'), '7'
call check 'refused: out.0 kept', out.0, 'old'
call check 'stem names with a full stop', PCREGrep('OUT.', p, 'IN.'), '0'
call check 'stem names with a full stop set', out.0 out.2.2, '2 b'

/* The match limit part-way: the first record matches, the second runs out
 * of recursion without study data (the JIT takes it). */
call check 'compile deep', PCRECompile('DEEP', '/(?:a|b)+c/'), '0'
plain = 'PCRE['substr(deep, 6, 8)':00000000]'
drop out.
in.0 = 2; in.1 = 'ac'; in.2 = copies('a', 300000)'c'
out.0 = 'old'
call check 'recursion limit part-way', PCREGrep('OUT', plain, 'IN'), '-2'
call check 'recursion limit: nothing set', out.0 symbol('OUT.1.1'), 'old LIT'
call check 'with JIT', PCREGrep('OUT', deep, 'IN', , 'f'), '0'
call check 'with JIT: both', out.0 out.1.1 out.2.1 length(out.2.2) out.2.4 out.2.5 out.2.6, '2 1 2 300001 2 1 300002'
block = in.1 || lf || in.2
call check 'block: recursion limit part-way', PCREGrepBlock('OUT', plain, block), '-2'
call check 'block: nothing set', out.0 symbol('OUT.0.1'), '2 LIT'

/* Long records: longer than the room the package fetches records into
 * (1 MiB), selected or not, between short ones; then records over many
 * rooms. */
long = copies('x', 1100000)'b'
drop out.
in.0 = 4; in.1 = long; in.2 = 'b'; in.3 = copies('y', 1100000); in.4 = long
call check 'long records', PCREGrep('OUT', p, 'IN'), '0'
call check 'long records kept', out.0 (out.1.2 == long) out.2.2 (out.3.2 == long), '3 1 b 1'
drop in.
in.0 = 3000
do i = 1 to 3000; in.i = copies(d2c(97 + i // 26), i // 700) || 'b'; end
call check 'records over many chunks', PCREGrep('OUT', p, 'IN'), '0'
same = out.0 = 3000
do i = 1 to 3000 while same; same = out.i.2 == in.i; end
call check 'records over many chunks: all the same', same, 1

/* Agreement with a PCREExec loop over a generated corpus: the selected
 * records, their first match and every match.  The corpus also goes
 * through PCREGrepBlock in blocks of 61 bytes, the held-back line carried
 * to the next block, with lines of 0 to 200 bytes and CRLF line ends. */
call corpus 1200
pats = '/ab+c?/ /^[a-d]+$/ /(?:x|y)\d/ /\bb\w*/i /^$/ /a*/ /q/'
do k = 1 to words(pats)
  pat = word(pats, k)
  if \check('compile' pat, PCRECompile('RE', pat), '0') then iterate
  do letters = 1 to 3
    l = word('o v c', letters)
    call agree_stem pat, l
    call agree_block pat, l
  end
end
exit done()

/* in.1 .. in.n of words of letters, digits and blanks from a fixed
 * generator; every 37th one empty, every 101st one long. */
corpus:
  numeric digits 20
  drop in.
  in.0 = arg(1)
  seed = 12345
  alphabet = 'aabbcdqxyABC01 '
  do ci = 1 to in.0
    seed = (seed * 1103515245 + 12345) // 2147483648
    clen = seed // 40
    if ci // 37 = 0 then clen = 0
    if ci // 101 = 0 then clen = 200
    cline = ''
    do cj = 1 to clen
      seed = (seed * 1103515245 + 12345) // 2147483648
      cline = cline || substr(alphabet, 1 + (seed % 65536) // length(alphabet), 1)
    end
    in.ci = cline
  end
  return

/* What a PCREExec loop selects, as grep_text shows it for the stem form;
 * with o the positions PCREExecAll finds in the record. */
loop_text:
  parse arg lt_letters
  lt_count = 0
  lt_out = ''
  do lt_i = 1 to in.0
    lt_matched = PCREExec('M', re, in.lt_i) = 0
    if lt_matched == (pos('v', lt_letters) > 0) then iterate
    lt_count = lt_count + 1
    if pos('c', lt_letters) > 0 then do; lt_out = lt_out '| -'; iterate; end
    lt_out = lt_out '|' lt_i '['printable(in.lt_i)']'
    if pos('o', lt_letters) = 0 then iterate
    if \lt_matched then do; lt_out = lt_out 0; iterate; end
    call PCREExecAll 'ALL', re, in.lt_i
    lt_pos = ''
    do lt_j = 1 to all.0
      lt_pos = lt_pos all.lt_j.1 all.lt_j.2
    end
    lt_out = lt_out words(lt_pos) || lt_pos
  end
  return lt_count || lt_out

agree_stem:
  parse arg as_pat, as_letters
  drop out.
  call PCREGrep 'OUT', re, 'IN', , as_letters
  call check 'corpus' as_pat as_letters, grep_text('OUT', 0), loop_text(as_letters)
  return

/* The corpus as one text with CRLF line ends, read in blocks of 61 bytes;
 * the records of all blocks, renumbered, must be those of the stem form. */
agree_block:
  parse arg ab_pat, ab_letters
  ab_text = ''
  do ab_i = 1 to in.0
    ab_text = ab_text || in.ab_i || crlf
  end
  ab_carry = ''
  ab_lines = 0
  ab_count = 0
  ab_out = ''
  ab_at = 1
  ab_size = 61
  do until ab_at > length(ab_text)
    ab_block = ab_carry || substr(ab_text, ab_at, min(ab_size, length(ab_text) - ab_at + 1))
    ab_at = ab_at + ab_size
    drop out.
    call PCREGrepBlock 'OUT', re, ab_block, , ab_letters'p'
    ab_count = ab_count + out.0
    do ab_i = 1 to out.0
      if pos('c', ab_letters) > 0 then do; ab_out = ab_out '| -'; iterate; end
      ab_out = ab_out '|' (ab_lines + out.ab_i.1) '['printable(out.ab_i.2)']'
      if out.ab_i.2 \== substr(ab_block, out.ab_i.3, length(out.ab_i.2)) then ab_out = ab_out 'bad position'
      if pos('o', ab_letters) = 0 then iterate
      ab_out = ab_out out.ab_i.4
      do ab_j = 1 to out.ab_i.4; ab_k = 4 + ab_j; ab_out = ab_out out.ab_i.ab_k; end
    end
    ab_lines = ab_lines + out.0.1
    ab_carry = substr(ab_block, out.0.2)
  end
  call check 'corpus blocks' ab_pat ab_letters, ab_count || ab_out '#' ab_lines '['ab_carry']', loop_text(ab_letters) '#' in.0 '[]'
  return

/* records(n, r1, r2, ...): in.0 = n and in.i = ri, each only when given;
 * the name of the stem, IN. */
records:
  drop in.
  if arg(1, 'E') then in.0 = arg(1)
  do records_i = 2 to arg()
    records_n = records_i - 1
    if arg(records_i, 'E') then in.records_n = arg(records_i)
  end
  return 'IN'

/* out.0 (for a block out.0.1 and out.0.2 too), then " |" and per record
 * out.i.1, out.i.2 in brackets (in hexadecimal when it holds other than
 * printable characters), out.i.3 when set, out.i.4 and the positions when
 * set; "-" for a record with no element; UNSET when out.0 is not set. */
grep_text:
  parse arg gt_stem, gt_block
  if symbol(gt_stem'.0') <> 'VAR' then return 'UNSET'
  gt_out = value(gt_stem'.0')
  if gt_block then gt_out = gt_out value(gt_stem'.0.1') value(gt_stem'.0.2')
  if gt_block & symbol(gt_stem'.0.3') == 'VAR' then gt_out = gt_out '<'c2x(value(gt_stem'.0.3'))'>'
  do gt_i = 1 to value(gt_stem'.0')
    gt_at = gt_stem'.'gt_i'.'
    if symbol(gt_at'1') <> 'VAR' then do
      gt_out = gt_out '| -'
      iterate
    end
    gt_out = gt_out '|' value(gt_at'1') '['printable(value(gt_at'2'))']'
    if symbol(gt_at'3') == 'VAR' then gt_out = gt_out value(gt_at'3')
    if symbol(gt_at'4') == 'VAR' then do gt_j = 0 to value(gt_at'4')
      gt_out = gt_out value(gt_at || (4 + gt_j))
    end
  end
  return gt_out

