/* PCRESubst (extension): substitution, references, limits, refusals. */
call load_package

/* label, pattern argument, call arguments after the handle, result, value
 * of OUT afterwards.  S is the handle; OUT holds "untouched" before each
 * call. */
call table "PCRESubst('OUT', s, @)", "out = 'untouched'", 'out'
call row 'empty matches /a*/',          '/a*/',                  "'baaac', '-'",              '0',  '-b--c-'
call row 'empty pattern',               '//',                    "'abc', '-'",                '0',  '-a-b-c-'
call row 'empty pattern, UTF-8',        '//8',                   "'a'ae'b', '-'",             '0',  '-a-'ae'-b-'
call row 'empty pattern, bytes',        '//',                    "'a'ae'b', '-'",             '0',  '-a-' || 'C3'x || '-' || 'A4'x || '-b-'
call row 'non-empty at an empty one',   '/a|/',                  "'ab', '-'",                 '0',  '--b-'
call row 'plain',                       '/b+/',                  "'abbcb', 'X'",              '0',  'aXcX'
call row 'replacement empty',           '/b/',                   "'abcb', ''",                '0',  'ac'
call row 'replacement omitted',         '/b/',                   "'abcb', , 1",               '0',  'ac'
call row 'no match',                    '/z/',                   "'abc', 'X'",                '-1', 'abc'
call row 'empty subject',               '/^/',                   "'', 'X'",                   '0',  'X'
call row 'empty subject, no match',     '/a/',                   "'', 'X'",                   '-1', ''
call row 'omitted subject is empty',    '/^/',                   ", 'X'",                     '0',  'X'
call row 'NUL bytes kept',              '/b/',                   "'a'nul'b'nul, 'x'nul'y'",   '0',  'a'nul'x'nul'y'nul
call row 'reference after NUL',         '/(b)/',                 "'ab', nul'$1'",             '0',  'a'nul'b'
call row 'whole match $0',              '/b/',                   "'abc', '[$0]'",             '0',  'a[b]c'
call row 'groups $1 $2',                '/(\w)(\w)/',            "'ab cd', '$2$1'",           '0',  'ba dc'
call row 'braces ${1}0',                '/(a)/',                 "'a', '${1}0'",              '0',  'a0'
call row 'longest digits $10',          '/'copies('(.)', 10)'/', "'abcdefghij', '$10$1'",     '0',  'ja'
call row 'leading zeros $01',           '/(a)/',                 "'a', '$01${001}'",          '0',  'aa'
call row 'unset group empty',           '/(a)|(b)/',             "'ab', '[$1$2]'",            '0',  '[a][b]'
call row 'named',                       '/(?<y>\d+)-(?<m>\d+)/', "'on 2024-05', '${m}/${y}'", '0',  'on 05/2024'
call row 'named and numbered alike',    '/(?<w>\w)/',            "'ab', '${w}$1'",            '0',  'aabb'
call row 'shared name: first set',      '/(?J)(?<n>a)|(?<n>b)/', "'ab', '<${n}>'",            '0',  '<a><b>'
call row 'shared name, both set',       '/(?J)(?<n>a)(?<n>b)/',  "'ab', '<${n}>'",            '0',  '<a>'
call row 'dollars $$',                  '/b/',                   "'abc', '$$'",               '0',  'a$c'
call row '$$1 is $ and 1',              '/(b)/',                 "'abc', '$$1'",              '0',  'a$1c'
call row '$$$1',                        '/(b)/',                 "'abc', '$$$1'",             '0',  'a$bc'
call row '$ at the end',                '/b/',                   "'abc', 'x$'",               '0',  'ax$c'
call row '$ before a letter',           '/b/',                   "'abc', '$x'",               '0',  'a$xc'
call row '${ not closed',               '/b/',                   "'abc', '${1'",              '0',  'a${1c'
call row '${}',                         '/b/',                   "'abc', '${}'",              '0',  'a${}c'
call row '${a-b}: no name',             '/b/',                   "'abc', '${a-b}'",           '0',  'a${a-b}c'
call row '${1a}: neither',              '/(b)/',                 "'abc', '${1a}'",            '0',  'a${1a}c'
call row 'backslash is plain',          '/b/',                   "'abc', '\1\n'",             '0',  'a\1\nc'
call row 'start 3',                     '/a/',                   "'aaaa', 'b', 3",            '0',  'aabb'
call row 'lookbehind before start',     '/(?<=a)b/',             "'abab', 'X', 2",            '0',  'aXaX'
call row 'start past end + 1',          '/a*/',                  "'aa', 'X', 4",              '-1', 'aa'
call row 'limit 2',                     '/a/',                   "'aaaa', 'b', , , 2",        '0',  'bbaa'
call row 'limit empty: all',            '/a/',                   "'aaaa', 'b', , , ''",       '0',  'bbbb'
call row 'limit counts empty ones',     '/a*/',                  "'baaac', '-', , , 2",       '0',  '-b-c'
call row 'start and limit',             '/a/',                   "'aaaa', 'b', 2, , 2",       '0',  'abba'
call row 'A',                           '/a/',                   "'aaba', 'x', , 'A'",        '0',  'xxba'
call row 'g',                           '/a*/',                  "'baaac', '-', , 'g'",       '0',  'b-c'
call row 'b',                           '/^a/m',                 "'ab'lf'ab', 'x', , 'b'",    '0',  'ab'lf'xb'
call row 'e',                           '/b$/m',                 "'ab'lf'ab', 'x', , 'e'",    '0',  'ax'lf'ab'
call row '\K in a lookbehind',          '/(?<=\Ka)b/',           "'abab', 'X'",               '0',  'XX'
call row '\K overlapping',              '/(?<=\Ka)/',            "'aa', '-'",                 '0',  '--'  /* each a once */
call row '\K: a match inside the last', '/(?<=\K.)./',           "'abc', 'X'",                '0',  'XX'  /* ab, then bc */
call row 'bad UTF-8',                   '/./8',                  "'FF'x, 'X'",                '-2', 'untouched'
call row '\K in a lookahead',           '/a(?=b\K)/',            "'ab', 'X'",                 '-2', 'untouched'

/* Refusals and their order: start, letters, handle, name, limit, then the
 * references, before anything is matched. */
call row 'start 0',                     '/a/',       "'a', 'b', 0",                  '6', 'untouched'
call row 'letter c',                    '/a/',       "'a', 'b', , 'c'",              '1', 'untouched'  /* PCREExecAll only */
call row 'limit 0',                     '/a/',       "'a', 'b', , , 0",              '7', 'untouched'
call row 'limit x',                     '/a/',       "'a', 'b', , , 'x'",            '7', 'untouched'
call row 'group 2 of 1',                '/(a)/',     "'a', '$2'",                    '8', 'untouched'
call row 'group 1 of none',             '/a/',       "'a', '${1}'",                  '8', 'untouched'
call row 'name missing',                '/(?<x>a)/', "'a', '${y}'",                  '8', 'untouched'
call row 'name of a group, unnamed',    '/(a)/',     "'a', '${a}'",                  '8', 'untouched'
call row 'huge group number',           '/(a)/',     "'a', '$99999999999999999999'", '8', 'untouched'
call row 'missing group, no match',     '/z/',       "'a', '$1'",                    '8', 'untouched'
call row 'missing group behind $$',     '/a/',       "'a', '$$$1'",                  '8', 'untouched'
call row 'bad limit before reference',  '/a/',       "'a', '$1', , , 0",             '7', 'untouched'
call row 'bad letter before reference', '/a/',       "'a', '$1', , 'X'",             '1', 'untouched'

/* Former bug: the JIT kept group 1 of a possessively repeated group from
 * a failed attempt when \E stood between the group and its quantifier. */
call row 'former: \E before *+', '/(a)\E*+$/', "'ab', '[$1]'", '0', 'ab[]'
/* Former bug: after \C matched one byte of a UTF-8 character the search
 * went on from inside it; it now goes on from the next character (the
 * bytes \C left of a character stay as they were). */
call row 'former: \C inside characters', '/\C/8', "'C3A9E282AC41'x, '[$0]'", '0',,
  '[' || 'C3'x || ']' || 'A9'x || '[' || 'E2'x || ']' || '82AC'x || '[A]'
call check 'compile P', PCRECompile('P', '/a/'), '0'
out = 'untouched'
call check 'bad handle before no name', PCRESubst('', 'PCRE[0]', 'a', 'b'), '5'
call check 'no name before bad limit', PCRESubst('', p, 'a', 'b', , , 0), '3'
call check 'omitted name', PCRESubst(, p, 'a', 'b'), '3'
call check 'refusals set nothing', out, 'untouched'

/* A library error part-way: the first match is found, the second attempt
 * runs out of recursion without study data. */
call check 'compile deep', PCRECompile('DEEP', '/(?:a|b)+c/'), '0'
plain = 'PCRE['substr(deep, 6, 8)':00000000]'
subject = 'ac'copies('a', 300000)'c'
out = 'untouched'
call check 'recursion limit part-way', PCRESubst('OUT', plain, subject, 'X'), '-2'
call check 'recursion limit: untouched', out, 'untouched'
call check 'with JIT', PCRESubst('OUT', deep, subject, 'X'), '0'
call check 'with JIT: value', out, 'XX'

/* A reference beyond the 512 pairs PCREExec reports still finds its text. */
call check 'compile 600 groups', PCRECompile('WIDE', '/'copies('(.)', 599)'(b)/'), '0'
call check 'group 600', PCRESubst('OUT', wide, copies('a', 599)'b', '$600${599}'), '0'
call check 'group 600: value', out, 'ba'

/* The variable name is a name, not a stem: nothing is cut or removed. */
long = copies('V', 300)
call check 'name of 300', PCRESubst(long, p, 'a', 'b'), '0'
call check 'name of 300 set', value(long), 'b'
call check 'compound name', PCRESubst('R.1', p, 'xa', 'y'), '0'
call check 'compound name set', r.1, 'xy'

/* Long results: 50 MB from a million matches. */
fifty = copies('0123456789', 5)
call check 'compile b', PCRECompile('B', '/b/'), '0'
call check '50 MB', PCRESubst('OUT', b, copies('ab', 1000000), fifty), '0'
call check '50 MB: length', length(out), 51000000
call check '50 MB: ends', left(out, 52) right(out, 51), 'a'fifty'a' 'a'fifty
drop out

/* Argument counts */
call raises 'three arguments', "PCRESubst('OUT', p, 'a')", 40
call raises 'nine arguments', "PCRESubst('OUT', p, 'a', 'b', 1, '', 1, 'x', 'y')", 40
/* The count of replacements in the variable named by the eighth argument.
 * label, pattern argument, call arguments after the handle, result, value,
 * count afterwards (untouched when not set).  The counts of the rows
 * without a limit are Perl's: ($s =~ s/p/-/g) || 0. */
call table "PCRESubst('OUT', s, @)", "out = 'untouched'; n = 'untouched'", 'out', 'n'
call row 'three',                    '/a/',      "'banana', '-', , , , 'N'",   '0',  'b-n-n-',    3
call row 'empty matches',            '/x*/',     "'abc', '-', , , , 'N'",      '0',  '-a-b-c-',   4
call row 'lookbehind',               '/(?<=a)/', "'aaa', '-', , , , 'N'",      '0',  'a-a-a-',    3
call row 'none: 0',                  '/z/',      "'abc', '-', , , , 'N'",      '-1', 'abc',       0
call row 'limit 2',                  '/a/',      "'banana', '-', , , 2, 'N'",  '0',  'b-n-na',    2
call row 'from start 4',             '/a/',      "'banana', '-', 4, , , 'N'",  '0',  'ban-n-',    2
call row 'bad UTF-8: untouched',     '/a/8',     "'a'||'FF'x, '-', , , , 'N'", '-2', 'untouched', 'untouched'
call row 'bad limit: untouched',     '/a/',      "'banana', '-', , , 0, 'N'",  '7',  'untouched', 'untouched'
call row 'no such group: untouched', '/a/',      "'banana', '$9', , , , 'N'",  '8',  'untouched', 'untouched'
call row 'count name omitted',       '/a/',      "'banana', '-'",              '0',  'b-n-n-',    'untouched'
/* Former bug: a count name the interpreter refuses gave "0" and lost the
 * count; the documented "-2" leaves both variables untouched. */
call row 'count name no name: -2',   '/a/',      "'banana', '-', , , , 'A B'", '-2', 'untouched', 'untouched'
call check 'count into a stem element', PCRESubst('OUT', p, 'aa', '-', , , , 'C.7'), '0'
call check 'count into a stem element: value', c.7, 2
exit done()

