/* PCRESubst (extension): substitution, references, limits, refusals. */
call load_package
nul = '00'x
lf = '0a'x
ae = 'C3A4'x  /* a-umlaut in UTF-8 */

/* subst_row label, pattern argument, call arguments after the handle, result,
 * value of OUT afterwards.  S is the handle; OUT holds "untouched" before
 * each call. */
call subst_row 'empty matches /a*/',   '/a*/', "'baaac', '-'",        '0', '-b--c-'
call subst_row 'empty pattern',        '//',   "'abc', '-'",          '0', '-a-b-c-'
call subst_row 'empty pattern, UTF-8', '//8',  "'a'ae'b', '-'",       '0', '-a-'ae'-b-'
call subst_row 'empty pattern, bytes', '//',   "'a'ae'b', '-'",       '0', '-a-' || 'C3'x || '-' || 'A4'x || '-b-'
call subst_row 'non-empty at an empty one', '/a|/', "'ab', '-'",      '0', '--b-'
call subst_row 'plain',                '/b+/', "'abbcb', 'X'",        '0', 'aXcX'
call subst_row 'replacement empty',    '/b/',  "'abcb', ''",          '0', 'ac'
call subst_row 'replacement omitted',  '/b/',  "'abcb', , 1",          '0', 'ac'
call subst_row 'no match',             '/z/',  "'abc', 'X'",          '-1', 'abc'
call subst_row 'empty subject',        '/^/',  "'', 'X'",             '0', 'X'
call subst_row 'empty subject, no match', '/a/', "'', 'X'",           '-1', ''
call subst_row 'omitted subject is empty', '/^/', ", 'X'",            '0', 'X'
call subst_row 'NUL bytes kept',       '/b/',  "'a'nul'b'nul, 'x'nul'y'", '0', 'a'nul'x'nul'y'nul
call subst_row 'reference after NUL',  '/(b)/', "'ab', nul'$1'",      '0', 'a'nul'b'
call subst_row 'whole match $0',       '/b/',  "'abc', '[$0]'",       '0', 'a[b]c'
call subst_row 'groups $1 $2',         '/(\w)(\w)/', "'ab cd', '$2$1'", '0', 'ba dc'
call subst_row 'braces ${1}0',         '/(a)/', "'a', '${1}0'",       '0', 'a0'
call subst_row 'longest digits $10',   '/'copies('(.)', 10)'/', "'abcdefghij', '$10$1'", '0', 'ja'
call subst_row 'leading zeros $01',    '/(a)/', "'a', '$01${001}'",   '0', 'aa'
call subst_row 'unset group empty',    '/(a)|(b)/', "'ab', '[$1$2]'", '0', '[a][b]'
call subst_row 'named',                '/(?<y>\d+)-(?<m>\d+)/', "'on 2024-05', '${m}/${y}'", '0', 'on 05/2024'
call subst_row 'named and numbered alike', '/(?<w>\w)/', "'ab', '${w}$1'", '0', 'aabb'
call subst_row 'shared name: first set', '/(?J)(?<n>a)|(?<n>b)/', "'ab', '<${n}>'", '0', '<a><b>'
call subst_row 'shared name, both set', '/(?J)(?<n>a)(?<n>b)/', "'ab', '<${n}>'", '0', '<a>'
call subst_row 'dollars $$',           '/b/',  "'abc', '$$'",         '0', 'a$c'
call subst_row '$$1 is $ and 1',       '/(b)/', "'abc', '$$1'",       '0', 'a$1c'
call subst_row '$$$1',                 '/(b)/', "'abc', '$$$1'",      '0', 'a$bc'
call subst_row '$ at the end',         '/b/',  "'abc', 'x$'",         '0', 'ax$c'
call subst_row '$ before a letter',    '/b/',  "'abc', '$x'",         '0', 'a$xc'
call subst_row '${ not closed',        '/b/',  "'abc', '${1'",        '0', 'a${1c'
call subst_row '${}',                  '/b/',  "'abc', '${}'",        '0', 'a${}c'
call subst_row '${a-b}: no name',      '/b/',  "'abc', '${a-b}'",     '0', 'a${a-b}c'
call subst_row '${1a}: neither',       '/(b)/', "'abc', '${1a}'",     '0', 'a${1a}c'
call subst_row 'backslash is plain',   '/b/',  "'abc', '\1\n'",       '0', 'a\1\nc'
call subst_row 'start 3',              '/a/',  "'aaaa', 'b', 3",      '0', 'aabb'
call subst_row 'lookbehind before start', '/(?<=a)b/', "'abab', 'X', 2", '0', 'aXaX'
call subst_row 'start past end + 1',   '/a*/', "'aa', 'X', 4",        '-1', 'aa'
call subst_row 'limit 2',              '/a/',  "'aaaa', 'b', , , 2",  '0', 'bbaa'
call subst_row 'limit empty: all',     '/a/',  "'aaaa', 'b', , , ''", '0', 'bbbb'
call subst_row 'limit counts empty ones', '/a*/', "'baaac', '-', , , 2", '0', '-b-c'
call subst_row 'start and limit',      '/a/',  "'aaaa', 'b', 2, , 2", '0', 'abba'
call subst_row 'A',                    '/a/',  "'aaba', 'x', , 'A'",  '0', 'xxba'
call subst_row 'g',                    '/a*/', "'baaac', '-', , 'g'", '0', 'b-c'
call subst_row 'b',                    '/^a/m', "'ab'lf'ab', 'x', , 'b'", '0', 'ab'lf'xb'
call subst_row 'e',                    '/b$/m', "'ab'lf'ab', 'x', , 'e'", '0', 'ax'lf'ab'
call subst_row '\K in a lookbehind',   '/(?<=\Ka)b/', "'abab', 'X'", '0', 'XX'
call subst_row '\K overlapping',       '/(?<=\Ka)/', "'aa', '-'",    '0', '--'  /* each a once */
call subst_row '\K: a match inside the last', '/(?<=\K.)./', "'abc', 'X'", '0', 'XX'  /* ab, then bc */
call subst_row 'bad UTF-8',            '/./8', "'FF'x, 'X'",         '-2', 'untouched'
call subst_row '\K in a lookahead',    '/a(?=b\K)/', "'ab', 'X'",    '-2', 'untouched'

/* Refusals and their order: start, letters, handle, name, limit, then the
 * references, before anything is matched. */
call subst_row 'start 0',              '/a/',  "'a', 'b', 0",         '6', 'untouched'
call subst_row 'letter c',             '/a/',  "'a', 'b', , 'c'",     '1', 'untouched'  /* PCREExecAll only */
call subst_row 'limit 0',              '/a/',  "'a', 'b', , , 0",     '7', 'untouched'
call subst_row 'limit x',              '/a/',  "'a', 'b', , , 'x'",   '7', 'untouched'
call subst_row 'group 2 of 1',         '/(a)/', "'a', '$2'",          '8', 'untouched'
call subst_row 'group 1 of none',      '/a/',  "'a', '${1}'",         '8', 'untouched'
call subst_row 'name missing',         '/(?<x>a)/', "'a', '${y}'",    '8', 'untouched'
call subst_row 'name of a group, unnamed', '/(a)/', "'a', '${a}'",    '8', 'untouched'
call subst_row 'huge group number',    '/(a)/', "'a', '$99999999999999999999'", '8', 'untouched'
call subst_row 'missing group, no match', '/z/', "'a', '$1'",         '8', 'untouched'
call subst_row 'missing group behind $$', '/a/', "'a', '$$$1'",       '8', 'untouched'
call subst_row 'bad limit before reference', '/a/', "'a', '$1', , , 0", '7', 'untouched'
call subst_row 'bad letter before reference', '/a/', "'a', '$1', , 'X'", '1', 'untouched'

/* Former bug: the JIT kept group 1 of a possessively repeated group from
 * a failed attempt when \E stood between the group and its quantifier. */
call subst_row 'former: \E before *+',      '/(a)\E*+$/', "'ab', '[$1]'", '0', 'ab[]'
/* Former bug: after \C matched one byte of a UTF-8 character the search
 * went on from inside it; it now goes on from the next character (the
 * bytes \C left of a character stay as they were). */
call subst_row 'former: \C inside characters', '/\C/8', "'C3A9E282AC41'x, '[$0]'", '0',,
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
 * count_row label, pattern, subject, arguments after the replacement -,
 * result, value, count afterwards (untouched when not set).  The counts of
 * the rows without a limit are Perl's: ($s =~ s/p/-/g) || 0. */
call count_row 'three',              '/a/',      'banana', "",          '0',  'b-n-n-', 3
call count_row 'empty matches',      '/x*/',     'abc',    "",          '0',  '-a-b-c-', 4
call count_row 'lookbehind',         '/(?<=a)/', 'aaa',    "",          '0',  'a-a-a-', 3
call count_row 'none: 0',            '/z/',      'abc',    "",          '-1', 'abc', 0
call count_row 'limit 2',            '/a/',      'banana', ", , , 2",   '0',  'b-n-na', 2
call count_row 'from start 4',       '/a/',      'banana', ", 4",       '0',  'ban-n-', 2
call count_row 'bad UTF-8: untouched', '/a/8',   'a'||'FF'x, "",        '-2', 'untouched', 'untouched'
call count_row 'bad limit: untouched', '/a/',    'banana', ", , , 0",   '7',  'untouched', 'untouched'
call count_row 'no such group: untouched', '/a/', 'banana', "",         '8',  'untouched', 'untouched', '$9'
call count_row 'count name omitted', '/a/',      'banana', "",          '0',  'b-n-n-', 'untouched', , 'omit'
call check 'count into a stem element', PCRESubst('OUT', p, 'aa', '-', , , , 'C.7'), '0'
call check 'count into a stem element: value', c.7, 2
exit done()

subst_row:
  parse arg row_label, row_pattern, row_args, row_rc, row_value
  if \check(row_label 'compiles', PCRECompile('S', row_pattern), '0') then return
  out = 'untouched'
  call check row_label, harness_try("PCRESubst('OUT', s," row_args")"), 'no error, value' row_rc
  call check row_label 'value', out, row_value
  return

count_row:
  parse arg row_label, row_pattern, row_subject, row_args, row_rc, row_value, row_count, row_replacement, row_omit
  if row_replacement == '' then row_replacement = '-'
  if \check(row_label 'compiles', PCRECompile('ROW_S', row_pattern), '0') then return
  out = 'untouched'; n = 'untouched'
  row_call = "PCRESubst('OUT', row_s, row_subject, row_replacement" || row_args
  row_commas = 4 - countstr(',', row_args)
  if row_omit == '' then row_call = row_call || copies(', ', row_commas) || "'N')"
  else row_call = row_call || ')'
  interpret 'row_got =' row_call
  call check row_label, row_got, row_rc
  call check row_label 'value', out, row_value
  call check row_label 'count', n, row_count
  return
