/* PCREExecAll (extension): every match, empty ones, limits, refusals. */
call load_package

/* label, pattern argument, call arguments after the handle, result, stem
 * afterwards as all_text shows it: stem.0, then for each match a bar and
 * stem.i.0 with the positions; UNSET when stem.0 was not set.  S is the
 * handle.  The stem is dropped before each call. */
call table "PCREExecAll('M', s, @)", 'drop m.', "all_text('M')"
call row 'empty matches /a*/',              '/a*/',           "'baaac'",                        '0',  '4 | 2 1 1 | 2 2 5 | 2 5 5 | 2 6 6'
call row 'empty pattern',                   '//',             "'baaac'",                        '0',  '6 | 2 1 1 | 2 2 2 | 2 3 3 | 2 4 4 | 2 5 5 | 2 6 6'
call row 'empty pattern, UTF-8',            '//8',            "'a'ae'b'",                       '0',  '4 | 2 1 1 | 2 2 2 | 2 4 4 | 2 5 5'  /* never inside the character */
call row 'empty pattern, bytes',            '//',             "'a'ae'b'",                       '0',  '5 | 2 1 1 | 2 2 2 | 2 3 3 | 2 4 4 | 2 5 5'
call row '/a*/ after a two-byte character', '/a*/8',          "ae'aa'",                         '0',  '3 | 2 1 1 | 2 3 5 | 2 5 5'
call row 'x* over UTF-8 text',              '/x*/8',          "ae||ae",                         '0',  '3 | 2 1 1 | 2 3 3 | 2 5 5'
call row 'non-empty at an empty one',       '/a|/',           "'ab'",                           '0',  '3 | 2 1 2 | 2 2 2 | 2 3 3'
call row 'retry anchored at the empty one', '/\G|b/',         "'xb'",                           '0',  '4 | 2 1 1 | 2 2 2 | 2 2 3 | 2 3 3'  /* \G holds where each attempt begins */
call row 'retry finds a longer one',        '/(?=b)|b/',      "'ab'",                           '0',  '2 | 2 2 2 | 2 2 3'  /* anchored, not empty */
call row 'groups, pairs per match',         '/(a)|(b)/',      "'ab'",                           '0',  '2 | 4 1 2 1 2 | 6 2 3 0 0 2 3'
call row 'trailing unset group',            '/(a)(x)?/',      "'aa'",                           '0',  '2 | 4 1 2 1 2 | 4 2 3 2 3'
call row 'no match',                        '/z/',            "'abc'",                          '-1', '0'
call row 'empty subject, //',               '//',             "''",                             '0',  '1 | 2 1 1'
call row 'empty subject, /a/',              '/a/',            "''",                             '-1', '0'
call row 'omitted subject is empty',        '//',             ", 1",                            '0',  '1 | 2 1 1'
call row 'NUL bytes count',                 '/b/',            "'a'nul'b'nul'b'",                '0',  '2 | 2 3 4 | 2 5 6'
call row 'NUL matched',                     '/\x00/',         "nul'a'nul",                      '0',  '2 | 2 1 2 | 2 3 4'
call row 'start 3',                         '/a/',            "'aaaa', 3",                      '0',  '2 | 2 3 4 | 2 4 5'
call row 'start at end + 1',                '/$/',            "'abc', 4",                       '0',  '1 | 2 4 4'
call row 'start past end + 1',              '/$/',            "'abc', 5",                       '-1', '0'
call row 'start huge',                      '//',             "'abc', 99999999999999999999",    '-1', '0'
call row 'start blanks, sign',              '/a/',            "'aaa', ' +3'",                   '0',  '1 | 2 3 4'
call row 'lookbehind before start',         '/(?<=a)b/',      "'abab', 2",                      '0',  '2 | 2 2 3 | 2 4 5'
call row '^ at position 1 only',            '/^a/',           "'aaa'",                          '0',  '1 | 2 1 2'
call row '^ not at start 2',                '/^a/',           "'aaa', 2",                       '-1', '0'
call row '^ in multiline mode',             '/^/m',           "'a'lf'b'lf",                     '0',  '2 | 2 1 1 | 2 3 3'
call row 'A: contiguous matches',           '/a/',            "'aaba', , 'A'",                  '0',  '2 | 2 1 2 | 2 2 3'
call row 'A at start 3',                    '/a/',            "'aaba', 3, 'A'",                 '-1', '0'
call row 'A and empty matches',             '/a*/',           "'aab', , 'A'",                   '0',  '3 | 2 1 3 | 2 3 3 | 2 4 4'
call row 'g: no empty matches',             '/a*/',           "'baaac', , 'g'",                 '0',  '1 | 2 2 5'
call row 'b: not BOL',                      '/^a/',           "'ab', , 'b'",                    '-1', '0'
call row 'e: not EOL',                      '/a$/',           "'a', , 'e'",                     '-1', '0'
call row 'letters of every attempt',        '/^a|b$/m',       "'ab'lf'ab', , 'be'",             '0',  '2 | 2 2 3 | 2 4 5'
call row 'limit 2',                         '/a/',            "'aaaa', , , 2",                  '0',  '2 | 2 1 2 | 2 2 3'
call row 'limit 1',                         '/a/',            "'aaaa', , , 1",                  '0',  '1 | 2 1 2'
call row 'limit above count',               '/a/',            "'aaaa', , , 10",                 '0',  '4 | 2 1 2 | 2 2 3 | 2 3 4 | 2 4 5'
call row 'limit empty: all',                '/a/',            "'aa', , , ''",                   '0',  '2 | 2 1 2 | 2 2 3'
call row 'limit with blanks, sign',         '/a/',            "'aaaa', , , ' +2'",              '0',  '2 | 2 1 2 | 2 2 3'
call row 'limit huge',                      '/a/',            "'aa', , , 99999999999999999999", '0',  '2 | 2 1 2 | 2 2 3'
call row 'limit counts empty ones',         '/a*/',           "'baaac', , , 3",                 '0',  '3 | 2 1 1 | 2 2 5 | 2 5 5'
call row 'c: count only',                   '/a*/',           "'baaac', , 'c'",                 '0',  '4 | - | - | - | -'
call row 'c with g',                        '/a*/',           "'baaac', , 'gc'",                '0',  '1 | -'
call row 'c with limit',                    '/a/',            "'aaaa', , 'c', 3",               '0',  '3 | - | - | -'
call row 'c and no match',                  '/z/',            "'aaaa', , 'c'",                  '-1', '0'
call row 'c repeated',                      '/a/',            "'aa', , 'cc'",                   '0',  '2 | - | -'
call row 'CRLF newline: \r\n whole',        '/(*CRLF)/',      "'a'cr||lf'b'",                   '0',  '4 | 2 1 1 | 2 2 2 | 2 4 4 | 2 5 5'
call row 'LF newline: \r and \n apart',     '//',             "'a'cr||lf'b'",                   '0',  '5 | 2 1 1 | 2 2 2 | 2 3 3 | 2 4 4 | 2 5 5'
call row 'ANYCRLF: $ before \r\n',          '/(*ANYCRLF)$/m', "'a'cr||lf'b'",                   '0',  '2 | 2 2 2 | 2 5 5'
call row '\K in a lookbehind',              '/(?<=\Ka)/',     "'aa'",                           '0',  '2 | 2 1 2 | 2 2 3'  /* each found again and passed over */
call row '\K: a match inside the last',     '/(?<=\K.)./',    "'abc'",                          '0',  '2 | 2 1 3 | 2 2 4'
call row '\K in a lookahead',               '/a(?=b\K)/',     "'ab'",                           '-2', 'UNSET'  /* ends before it begins */
call row 'bad UTF-8',                       '/./8',           "'FF'x",                          '-2', 'UNSET'
call row 'bad UTF-8 behind a match',        '/a/8',           "'a'||'FF'x",                     '-2', 'UNSET'
call row 'start inside a character',        '/./8',           "ae, 2",                          '-2', 'UNSET'

/* Refusals, and their order: start, letters, handle, stem name, limit. */
call row 'start 0',                     '/a/', "'a', 0",         '6', 'UNSET'
call row 'start empty',                 '/a/', "'a', ''",        '6', 'UNSET'
call row 'start 2x',                    '/a/', "'a', '2x'",      '6', 'UNSET'
call row 'letter C',                    '/a/', "'a', , 'C'",     '1', 'UNSET'  /* c only in lower case */
call row 'letter x',                    '/a/', "'a', , 'cx'",    '1', 'UNSET'
call row 'limit 0',                     '/a/', "'a', , , 0",     '7', 'UNSET'
call row 'limit -1',                    '/a/', "'a', , , -1",    '7', 'UNSET'
call row 'limit 1.5',                   '/a/', "'a', , , 1.5",   '7', 'UNSET'
call row 'limit blank',                 '/a/', "'a', , , ' '",   '7', 'UNSET'
call row 'limit 2 blank',               '/a/', "'a', , , '2 '",  '7', 'UNSET'
call row 'limit x',                     '/a/', "'a', , , 'x'",   '7', 'UNSET'
call row 'bad start before bad letter', '/a/', "'a', 0, 'x', 0", '6', 'UNSET'
call row 'bad letter before bad limit', '/a/', "'a', , 'x', 0",  '1', 'UNSET'

/* Former bug: after \C matched one byte of a UTF-8 character the search
 * went on from inside it, unchecked (6 matches here, the library's answer
 * undefined), where PCREExec from such a start gives "-1".  It now goes on
 * from the next character.  Same columns as above. */
/* Former bug: the JIT ignored g for a pattern that refers back to its own
 * group, and the iteration followed it with empty matches. */
call row 'former: g, back reference into its group', '/(a|\1?)/', "'ba', , 'g'", '0', '1 | 4 2 3 2 3'
/* Former bug: PCRE2 missed matches of a lookahead followed by an optional
 * item; PCRE 8 makes a group holding a reference to itself atomic, where
 * PCRE2 and Perl backtrack into it (README, library faults). */
call row 'former: lookahead, optional digit', '/(?=a)\d?a/', "'aa'", '0', '2 | 2 1 2 | 2 2 3'
call row 'library fault: self reference, atomic', '/(a{1,2}|\1x)a/', "'aa'",,
  by_backend('pcre1', '-1', 'pcre2', '0'), by_backend('pcre1', '0', 'pcre2', '1 | 4 1 3 1 2')
call row 'former: \C inside characters', '/\C/8', "'C3A9E282AC41'x",    '0',  '3 | 2 1 2 | 2 3 4 | 2 6 7'
call row 'former: \C, a start inside a character is refused', '/\C/8', "'C3A9E282AC41'x, 2", '-2', 'UNSET'
call check 'compile P', PCRECompile('P', '/a/'), '0'
call check 'bad handle before no stem', PCREExecAll('', 'PCRE[0]', 'a', , , 0), '5'
call check 'no stem before bad limit', PCREExecAll('', p, 'a', , , 0), '3'
call check 'omitted stem', PCREExecAll(, p, 'a'), '3'
call check 'omitted handle', PCREExecAll('M', , 'a'), '5'

/* The stem is replaced: "0" and "-1" drop it first, so no element of an
 * earlier call nor a default value the program set stays; "-1" then sets
 * stem.0 to 0 alone.  "-2" and refusals set and drop nothing. */
m.0 = 'old'; m.1.0 = 'keep'; m.1.1 = 'keep'
call check 'no match', PCREExecAll('M', p, 'zzz'), '-1'
call check 'no match: stem replaced', m.0 symbol('M.1.0') symbol('M.1.1'), '0 LIT LIT'
m.0 = 'old'
call check 'refused limit', PCREExecAll('M', p, 'a', , , 'x'), '7'
call check 'refused: stem.0 kept', m.0, 'old'
call check 'three matches', PCREExecAll('M', p, 'aaa'), '0'
call check 'one match', PCREExecAll('M', p, 'a'), '0'
call check 'fewer matches: none of the earlier left', m.0 m.1.1 symbol('M.3.1') symbol('M.2.0'), '1 1 LIT LIT'
m. = 'default'
call check 'default value', PCREExecAll('M', p, 'a'), '0'
call check 'default value gone', m.0 m.1.0 symbol('M.9') symbol('M.1.5'), '1 2 LIT LIT'
/* Fewer groups in the later match: its unset trailing groups are not
 * reported, and the earlier call's values of them are gone. */
call check 'compile three groups', PCRECompile('G3', '/(a)(b)?(c)?/'), '0'
call check 'three groups set', PCREExecAll('M', g3, 'abc'), '0'
call check 'three groups: values', m.1.0 m.1.7, '8 3'
call check 'one group set', PCREExecAll('M', g3, 'a'), '0'
call check 'one group: no stale group', m.1.0 symbol('M.1.7') symbol('M.1.5'), '4 LIT LIT'
drop m.
call check 'count', PCREExecAll('M', p, 'aaa', , 'c'), '0'
call check 'count sets stem.0 alone', m.0 symbol('M.1.0'), '3 LIT'

/* A library error part-way: the first match is found, the second attempt
 * runs out of recursion without study data (with it the JIT succeeds). */
call check 'compile deep', PCRECompile('DEEP', '/(?:a|b)+c/'), '0'
plain = 'PCRE['substr(deep, 6, 8)':00000000]'
subject = 'ac'copies('a', 300000)'c'
m.0 = 'old'
call check 'recursion limit part-way', PCREExecAll('M', plain, subject), '-2'
call check 'recursion limit: nothing set', m.0 symbol('M.1.0'), 'old LIT'
call check 'with JIT', PCREExecAll('M', deep, subject), '0'
call check 'with JIT: both', m.0 m.1.1 m.1.2 m.2.1 m.2.2, '2 1 3 3 300004'

/* Stem names: one trailing full stop, the 250-character cut, invalid names. */
call check 'stem with full stop', PCREExecAll('DOT.', p, 'ba'), '0'
call check 'stem with full stop set', dot.0 dot.1.0 dot.1.1 dot.1.2, '1 2 2 3'
long = copies('L', 300)
call check 'stem of 300', PCREExecAll(long, p, 'a'), '0'
call check 'cut at 250', symbol(copies('L', 250)'.1.1') symbol(long'.1.1'), 'VAR LIT'
call check 'invalid stem name', PCREExecAll('M X', p, 'a'), '100'
call check 'invalid stem name, no match', PCREExecAll('M X', p, 'z'), '100'

/* More groups than the vector reports: 1024 values per match, as PCREExec. */
call check 'compile 600 groups', PCRECompile('WIDE', '/'copies('(a)', 600)'/'), '0'
call check 'wide', PCREExecAll('M', wide, copies('a', 1200)), '0'
call check 'wide: like PCREExec', m.0 m.1.0 m.2.0 m.2.1 m.2.2 m.2.1024, '2 1024 1024 601 1201 1112'

/* Without empty matches the matches are those of PCREExec called again at
 * the end of the last one.  pattern argument, subject */
r = 0
r = r + 1; arg.r = '/\d+/';             subj.r = 'a1b22c333'
r = r + 1; arg.r = '/(\w)(\w)?/';       subj.r = 'abc de f'
r = r + 1; arg.r = '/[aeiou]+|(x)/';    subj.r = 'xbeautifulx'
r = r + 1; arg.r = '/(?<=(.))b/';       subj.r = 'abbcb'
r = r + 1; arg.r = '/\b\w/';            subj.r = 'one two  three'
r = r + 1; arg.r = '/./s8';             subj.r = 'a'ae'b'lf
do i = 1 to r
  if \check('compile' arg.i, PCRECompile('RE', arg.i), '0') then iterate
  drop m.
  call check arg.i 'all', PCREExecAll('M', re, subj.i), '0'
  start = 1
  do k = 1 while PCREExec('N', re, subj.i, start) = 0
    got = m.k.0
    expected = n.0
    do j = 1 to n.0
      got = got m.k.j
      expected = expected n.j
    end
    call check arg.i 'match' k, got, expected
    start = n.2
  end
  call check arg.i 'count', m.0, k - 1
end

/* Counting with c gives the count of the stored matches: runs of plain
 * matches are counted on the JIT's fast path, and whatever it leaves to
 * the iteration's rules (empty matches, \K in a lookbehind, the first
 * attempt over UTF-8, an anchored attempt, a pattern used without its JIT
 * code) must come out the same.  pattern argument, subject, start,
 * letters, limit, result of both calls. */
r = 0
r = r + 1; arg.r = '/a|/';          subj.r = 'aabaab';      st.r = 1;   let.r = '';  lim.r = ''; res.r = 0
r = r + 1; arg.r = '/a*/';          subj.r = 'baaacaab';    st.r = 1;   let.r = '';  lim.r = ''; res.r = 0
r = r + 1; arg.r = '/a*/';          subj.r = 'baaacaab';    st.r = 1;   let.r = '';  lim.r = 4; res.r = 0
r = r + 1; arg.r = '/(?<=\Ka)a/';   subj.r = 'aaaaa';       st.r = 1;   let.r = '';  lim.r = ''; res.r = 0
r = r + 1; arg.r = '/x*/8';         subj.r = 'x'ae'xx'ae;   st.r = 1;   let.r = '';  lim.r = ''; res.r = 0
r = r + 1; arg.r = '/./8';          subj.r = 'a'ae'b';      st.r = 3;   let.r = '';  lim.r = ''; res.r = '-2'
r = r + 1; arg.r = '/./8';          subj.r = 'ab'ae;        st.r = 2;   let.r = '';  lim.r = ''; res.r = 0
r = r + 1; arg.r = '/a/';           subj.r = 'aaba';        st.r = 1;   let.r = 'A'; lim.r = ''; res.r = 0
r = r + 1; arg.r = '/a/';           subj.r = 'aaaaaa';      st.r = 2;   let.r = '';  lim.r = 3; res.r = 0
r = r + 1; arg.r = '/a*/';          subj.r = 'baaac';       st.r = 1;   let.r = 'g'; lim.r = ''; res.r = 0
r = r + 1; arg.r = '/\w+/';         subj.r = 'one two three'; st.r = 1;  let.r = ''; lim.r = 2; res.r = 0
r = r + 1; arg.r = '/(*CRLF)/';     subj.r = 'a'cr||lf'b';  st.r = 1;   let.r = '';  lim.r = ''; res.r = 0
do i = 1 to r
  if \check('compile' arg.i, PCRECompile('RE', arg.i), '0') then iterate
  do h = 1 to 2
    handle = re
    if h = 2 then handle = 'PCRE['substr(re, 6, 8)']'  /* without JIT code */
    drop m. n.
    want = PCREExecAll('M', handle, subj.i, st.i, let.i, lim.i)
    got = PCREExecAll('N', handle, subj.i, st.i, let.i'c', lim.i)
    call check arg.i 'handle' h 'results', want got, res.i res.i
    if want = 0 then call check arg.i 'handle' h 'c: count', n.0, m.0
  end
end
/* An invalid UTF-8 subject is refused by counting as by storing. */
call check 'compile UTF-8', PCRECompile('U8', '/a/8'), '0'
call check 'invalid UTF-8, counted', PCREExecAll('N', u8, 'aa'ae'a'||'C3'x, , 'c'), '-2'

/* Long results: a million matches, counted and stored. */
million = copies('a', 1000000)
call check 'a million counted', PCREExecAll('M', p, million, , 'c'), '0'
call check 'a million: stem.0', m.0, 1000000
drop m.
call check 'a million stored', PCREExecAll('M', p, million), '0'
call check 'a million: last', m.0 m.1000000.0 m.1000000.1 m.1000000.2, '1000000 2 1000000 1000001'

/* Argument counts */
call raises 'two arguments', "PCREExecAll('M', p)", 40
call raises 'seven arguments', "PCREExecAll('M', p, 'a', 1, '', 1, 'x')", 40
exit done()

/* stem.0, then " |" and stem.i.0 with stem.i.1 .. for each match ("-" when
 * stem.i.0 is unset); a match beyond stem.0 that is set shows as "+". */
all_text:
  all_stem = arg(1)
  if symbol(all_stem'.0') <> 'VAR' then return 'UNSET'
  all_out = value(all_stem'.0')
  do all_i = 1 to all_out
    if symbol(all_stem'.'all_i'.0') <> 'VAR' then do
      all_out = all_out '| -'
      iterate
    end
    all_out = all_out '|' value(all_stem'.'all_i'.0')
    do all_j = 1 to value(all_stem'.'all_i'.0')
      all_out = all_out value(all_stem'.'all_i'.'all_j)
    end
  end
  if symbol(all_stem'.'all_i'.0') == 'VAR' then all_out = all_out '+'
  return all_out
