/* The letter u: subjects of a UTF-8 pattern that may hold invalid UTF-8,
 * matched as GNU grep -P 3.8 (PCRE2 10.42) matches a line in a UTF-8
 * locale.  tests/grep/binaries.sh holds rxgrep, which uses the letter, to
 * grep itself on the same bytes. */
call load_package

/* What each kind of sequence answers (the table of docs/extensions.md):
 * label, pattern argument, the subject 'a' X 'b' and letters, result, the
 * matches as spans shows them (start-end+1 of each).  A match never holds
 * an invalid byte: /[^x]+/ stops at one, as grep -o prints 'a' and 'b'. */
call table "PCREExecAll('M', s, @)", 'drop m.', "spans('M')"
call row 'truncated, 2 of 3 bytes',    '/[^x]+/8', "'a'||'E282'x||'b', , 'u'",     '0', '1-2 4-5'
call row 'truncated, lead byte alone', '/[^x]+/8', "'a'||'E2'x||'b', , 'u'",       '0', '1-2 3-4'
call row 'truncated, 3 of 4 bytes',    '/[^x]+/8', "'a'||'F09F98'x||'b', , 'u'",   '0', '1-2 5-6'
call row 'overlong /, 2 bytes',        '/[^x]+/8', "'a'||'C0AF'x||'b', , 'u'",     '0', '1-2 4-5'
call row 'overlong /, 3 bytes',        '/[^x]+/8', "'a'||'E080AF'x||'b', , 'u'",   '0', '1-2 5-6'
call row 'overlong euro, 4 bytes',     '/[^x]+/8', "'a'||'F08282AC'x||'b', , 'u'", '0', '1-2 6-7'
call row 'surrogate D800',             '/[^x]+/8', "'a'||'EDA080'x||'b', , 'u'",   '0', '1-2 5-6'
call row 'surrogate DFFF',             '/[^x]+/8', "'a'||'EDBFBF'x||'b', , 'u'",   '0', '1-2 5-6'
call row 'above U+10FFFF, F4 90',      '/[^x]+/8', "'a'||'F4908080'x||'b', , 'u'", '0', '1-2 6-7'
call row 'F5 lead byte',               '/[^x]+/8', "'a'||'F5808080'x||'b', , 'u'", '0', '1-2 6-7'
call row 'F8',                         '/[^x]+/8', "'a'||'F8'x||'b', , 'u'",       '0', '1-2 3-4'
call row 'FE',                         '/[^x]+/8', "'a'||'FE'x||'b', , 'u'",       '0', '1-2 3-4'
call row 'FF',                         '/[^x]+/8', "'a'||'FF'x||'b', , 'u'",       '0', '1-2 3-4'
call row 'NUL is a character',         '/[^x]+/8', "'a'nul'b', , 'u'",             '0', '1-4'
call row 'valid two bytes',            '/[^x]+/8', "'a'ae'b', , 'u'",              '0', '1-5'
call row 'valid four bytes',           '/[^x]+/8', "'a'||'F09F9880'x||'b', , 'u'", '0', '1-7'
call row 'dot matches no invalid byte', '/a.b/8',  "'a'||'FF'x||'b', , 'u'",       '-1', 'none'
call row 'dot matches NUL',            '/a.b/8',   "'a'nul'b', , 'u'",             '0', '1-4'

/* The edges of the valid text, each answer grep -P's (label, pattern,
 * subject and letters, result, spans).  Bytes that begin no character
 * (80 to BF, C0, C1, FE, FF) at the subject's start are passed over and ^
 * does not match after them; another invalid byte there leaves ^ at
 * position 1.  Under PCRE 8 the valid runs are subjects of their own, so
 * \A and \z hold at their edges too, and an empty match is found at the
 * end of a run (docs/extensions.md). */
call row '^ after a leading FF',        '/^/8',       "'FF'x'abc', , 'u'",           '-1', 'none'
call row '^ after a leading 80',        '/^a/8',      "'80'x'abc', , 'u'",           '-1', 'none'
call row '^ before a truncated E2 82',  '/^/8',       "'E282'x'abc', , 'u'",         '0', '1-1'
call row '^$ over FF alone',            '/^$/8',      "'FF'x, , 'u'",                '-1', 'none'
call row 'empty pattern over FF alone', '//8',        "'FF'x, , 'u'",                '0', '2-2'
call row '$ after a trailing FF',       '/$/8',       "'abc'||'FF'x, , 'u'",         '0', '5-5'
call row 'c$ before a trailing FF',     '/c$/8',      "'abc'||'FF'x, , 'u'",         '-1', 'none'
call row '\b at invalid bytes',         '/\bW\b/8',   "'FF'x'W'||'FF'x, , 'u'",      '0', '2-3'
call row 'lookbehind stops at one',     '/(?<=a)b/8', "'a'||'FF'x||'b', , 'u'",      '-1', 'none'
call row 'negative lookbehind',         '/(?<!a)b/8', "'a'||'FF'x||'b', , 'u'",      '0', '3-4'
call row 'lookahead stops at one',      '/b(?!x)/8',  "'ab'||'FF'x, , 'u'",          '0', '2-3'
call row '^ only at the start',         '/^b/8',      "'a'||'FF'x||'b', , 'u'",      '-1', 'none'
call row '$ only at the end',           '/a$/8',      "'a'||'FF'x||'b', , 'u'",      '-1', 'none'
call row '\w+ around every kind',       '/\w+/8',     "'a'||'E282AC'x'b'||'C0AF'x'c'||'EDA080'x'd'||'8080F5'x, , 'u'", '0', '1-2 5-6 8-9 12-13'
call row '\z inside',                   '/a\z/8',     "'a'||'FF'x||'b', , 'u'",      by_backend('pcre1', '0', 'pcre2', '-1'), by_backend('pcre1', '1-2', 'pcre2', 'none')
call row '\A inside',                   '/\Ab/8',     "'a'||'FF'x||'b', , 'u'",      by_backend('pcre1', '0', 'pcre2', '-1'), by_backend('pcre1', '3-4', 'pcre2', 'none')
call row 'empty matches at run ends',   '/x*/8',      "'a'||'FF'x||'b', , 'u'",      '0', by_backend('pcre1', '1-1 2-2 3-3 4-4', 'pcre2', '1-1 3-3 4-4')
call row 'start on an invalid byte',    '/b/8',       "'a'||'FF'x||'b', 2, 'u'",     '0', '3-4'
call row 'start inside the last run',   '/./8',       "'FF'x'abc', 3, 'u'",          '0', '3-4 4-5'
call row 'valid subject, as without u', '/./8',       "ae'b', , 'u'",                '0', '1-3 3-4'
call row 'without 8, bytes',            '/a.b/',      "'a'||'FF'x||'b', , 'u'",      '0', '1-4'
call row 'u with c',                    '/[^x]/8',    "'a'||'FF'x||'b'||'FF'x, , 'uc'", '0', 'counted 2'
call row 'without u: an error',         '/[^x]/8',    "'a'||'FF'x||'b'",             '-2', ''

/* The other matching functions: label, pattern, arguments after the
 * handle, result, what the call set. */
call table "PCREExec('M', s, @)", 'drop m.', "m.1 m.2"
call row 'PCREExec',           '/b/8',   "'a'||'FF'x||'b', , 'u'", '0',  '3 4'
call row 'PCREExec, no match', '/a.b/8', "'a'||'FF'x||'b', , 'u'", '-1', 'M.1 M.2'
call table "PCREMatch('M', s, @)", 'drop m.', "m.1 m.2 m.3 m.4 m.0.1"
call row 'PCREMatch', '/(\w)/8', "'FF'x'yz', , 'u'", '0', '2 3 2 3 y'
call table "PCRESubst('V', s, @)", 'drop v', "printable(v)"
call row 'PCRESubst', '/[^x]+/8', "'a'||'FF'x||'bc', '<$0>', , 'u'", '0', '3C613EFF3C62633E'
call table "PCRESplit('M', s, @)", 'drop m.', "m.0 m.1 m.2 m.3"
call row 'PCRESplit', '/\s/8', "'a b'||'FF'x||'c d', , 'u'", '0', '3 a b'||'FF'x||'c d'
call table "PCREGrep('OUT', s, @)", 'drop out.', "out.0 out.1.1 out.2.1"
call row 'PCREGrep', '/^b|c$/8', "lines(3, 'a', 'b'||'FF'x, 'FF'x'c'), , 'u'", '0', '2 2 3'
/* label, pattern, block and letters, result, out.0 and out.1's number and
 * positions (or out.0.3). */
call table "PCREGrepBlock('OUT', s, @)", 'drop out.', "out.0"
call row 'PCREGrepBlock, count',        '/b|ok/8', "'ok'lf'a'||'FF'x||'b'lf'x', , 'uc'",  '0', '2'
call row 'PCREGrepBlock, ^ after FF',   '/^a/8',   "'FF'x'a'lf'a'lf, , 'uc'",             '0', '1'
call row 'PCREGrepBlock, binary lines', '/b/8',    "'FF'x'b'nul'FE'x'b'lf, , 'ucn'",       '0', '2'
call table "PCREGrepBlock('OUT', s, @)", 'drop out.', "out.0 out.1.1 out.1.5 out.1.6 out.1.7 out.1.8"
call row 'PCREGrepBlock, positions', '/[a-c]+/8', "'x'lf'a'||'FF'x||'bc'lf, , 'uo'", '0', '1 2 1 2 3 5'
call table "PCREGrepBlock('OUT', s, @)", 'drop out.', "out.0.3"
call row 'PCREGrepBlock, j', '/\w+/8', "'a'||'FF'x||'bc'lf, , 'uj'", '0', 'a'||lf||'bc'||lf

/* Former bugs. */
/* rxgrep took apart every line with invalid UTF-8 in REXX, and a line
 * whose call failed ended the whole search ("line 1 is not valid UTF-8",
 * status 2): with u no line of a block is an error, and those after it are
 * searched. */
call table "PCREGrepBlock('OUT', s, @)", 'drop out.', "out.0"
call row 'former: lines after an invalid one', '/b/8', "'a'||'E2'x||lf'b'lf'b', , 'uc'", '0', '2'
exit done()

/* The spans of the matches in stem. ("start-end" each), "counted n" when
 * only stem.0 is set, "none" when stem.0 is 0, "" when it is not set. */
spans:
  sp_stem = arg(1)
  if symbol(sp_stem'.0') <> 'VAR' then return ''
  if value(sp_stem'.0') = 0 then return 'none'
  if symbol(sp_stem'.1.1') <> 'VAR' then return 'counted' value(sp_stem'.0')
  sp_out = ''
  do sp_i = 1 to value(sp_stem'.0')
    sp_out = sp_out value(sp_stem'.'sp_i'.1')'-'value(sp_stem'.'sp_i'.2')
  end
  return strip(sp_out)

/* lines(n, r1, ...): in.0 = n and in.i = ri; gives 'IN'. */
lines:
  drop in.
  in.0 = arg(1)
  do li = 2 to arg()
    lj = li - 1
    in.lj = arg(li)
  end
  return 'IN'
