/* PCREExec: arguments in their order of testing, positions, the stem. */
call load_package

/* label, pattern argument, call arguments after the handle, result, stem
 * afterwards.  The call arguments are REXX text, so that omitted ones and
 * the argument count are exactly as written; S is the handle. */
call table "PCREExec('M', s, @)", 'drop m.', "stem_shown('M')"
call row 'overview',                     '/(a+)b/i',  "'xaab'",                    '0',  '4 2 5 2 4'
call row 'start 3',                      '/(a+)b/i',  "'xaab', 3",                 '0',  '4 3 5 3 4'
call row 'start 1 = none',               '/(a+)b/i',  "'xaab', 1",                 '0',  '4 2 5 2 4'
call row 'start +3',                     '/(a+)b/i',  "'xaab', '+3'",              '0',  '4 3 5 3 4'
call row 'start 003',                    '/(a+)b/i',  "'xaab', '003'",             '0',  '4 3 5 3 4'
call row 'start blanks 3',               '/(a+)b/i',  "'xaab', '   3'",            '0',  '4 3 5 3 4'
call row 'start tab 3',                  '/(a+)b/i',  "'xaab', '09'x'3'",          '0',  '4 3 5 3 4'
call row 'start 0',                      '/a/',       "'a', 0",                    '6',  'UNSET'
call row 'start -2',                     '/a/',       "'a', -2",                   '6',  'UNSET'
call row 'start empty',                  '/a/',       "'a', ''",                   '6',  'UNSET'
call row 'start blank',                  '/a/',       "'a', ' '",                  '6',  'UNSET'
call row 'start 2.0',                    '/a/',       "'a', '2.0'",                '6',  'UNSET'
call row 'start 2x',                     '/a/',       "'a', '2x'",                 '6',  'UNSET'
call row 'start 2 blank',                '/a/',       "'a', '2 '",                 '6',  'UNSET'
call row 'start sign only',              '/a/',       "'a', '+'",                  '6',  'UNSET'
call row 'start 0x10',                   '/a/',       "'a', '0x10'",               '6',  'UNSET'  /* base 10 only */
call row 'start huge',                   '/a/',       "'a', 99999999999999999999", '-1', 'UNSET'  /* 2147483647 */
call row 'start past end+1',             '/$/',       "'abc', 5",                  '-1', 'UNSET'
call row 'start at end+1',               '/$/',       "'abc', 4",                  '0',  '2 4 4'
call row 'no cut at start',              '/^b/',      "'ab', 2",                   '-1', 'UNSET'
call row 'lookbehind sees',              '/(?<=a)b/', "'ab', 2",                   '0',  '2 2 3'
call row 'A at 1',                       '/b/',       "'ab', 1, 'A'",              '-1', 'UNSET'
call row 'A at 2',                       '/b/',       "'ab', 2, 'A'",              '0',  '2 2 3'
call row 'empty match',                  '/a*/',      "'bbb'",                     '0',  '2 1 1'
call row 'g refuses empty',              '/a*/',      "'bbb', 1, 'g'",             '-1', 'UNSET'
call row 'g finds longer',               '/a*/',      "'baa', 1, 'g'",             '0',  '2 2 4'
call row 'b: not BOL',                   '/^a/',      "'abc', 1, 'b'",             '-1', 'UNSET'
call row 'e: not EOL',                   '/c$/',      "'abc', 1, 'e'",             '-1', 'UNSET'
call row 'gA',                           '/a*/',      "'ba', 1, 'gA'",             '-1', 'UNSET'
call row 'Ag',                           '/a*/',      "'ba', 2, 'Ag'",             '0',  '2 2 3'
call row 'gAg',                          '/a*/',      "'ba', 2, 'gAg'",            '0',  '2 2 3'
call row 'letter G',                     '/a/',       "'a', 1, 'G'",               '1',  'UNSET'
call row 'letter a',                     '/a/',       "'a', 1, 'a'",               '1',  'UNSET'
call row 'letter x',                     '/a/',       "'a', 1, 'x'",               '1',  'UNSET'
call row 'letter blank',                 '/a/',       "'a', 1, ' '",               '1',  'UNSET'
call row 'letter after good',            '/a/',       "'a', 1, 'gB'",              '1',  'UNSET'
call row 'empty letters',                '/^a/',      "'abc', 1, ''",              '0',  '2 1 2'
call row 'start and letters omitted',    '/a*/',      "'bbb', , ",                 '0',  '2 1 1'
call row 'inner start omitted',          '/a*/',      "'bbb', , 'g'",              '-1', 'UNSET'  /* start 1 */
call row 'bad start before bad letters', '/a/',       "'a', 0, 'z'",               '6',  'UNSET'
call row 'alternation groups',           '/(a)|(b)/', "'b'",                       '0',  '6 1 2 0 0 1 2'
call row 'trailing unset group',         '/(a)(x)?/', "'a'",                       '0',  '4 1 2 1 2'
call row 'no groups',                    '/a/',       "'ba'",                      '0',  '2 2 3'
call row 'NUL bytes count',              '/b/',       "'a'nul'b'",                 '0',  '2 3 4'
call row 'NUL matched',                  '/\x00/',    "'a'nul'b'",                 '0',  '2 2 3'
call row 'empty subject',                '/^$/',      "''",                        '0',  '2 1 1'
call row 'omitted subject',              '/^$/',      ", 1",                       '-1', 'UNSET'
call row 'UTF-8 bytes',                  '/(.)b/8',   "'C3A4'x'b'",                '0',  '4 1 4 1 3'
call row 'bad UTF-8 is -1',              '/./8',      "'FF'x",                     '-1', 'UNSET'

/* No match leaves every element as it was; a shorter match leaves the
 * higher elements of an earlier one in place. */
call check 'compile groups', PCRECompile('G3', '/(a)(b)(c)/'), '0'
call check 'compile plain', PCRECompile('P', '/z/'), '0'
call check 'three groups', PCREExec('M', g3, 'abc'), '0'
call check 'no match', PCREExec('M', p, 'abc'), '-1'
call check_stem 'stem unchanged', 'M', '8 1 4 1 2 2 3 3 4'
call check 'shorter match', PCREExec('M', p, 'z'), '0'
call check 'higher kept', m.0 m.1 m.2 m.3 m.8, '2 1 2 1 4'

/* More groups than the vector reports: 600 groups, all taking part.  The
 * first 512 pairs come back and stem.0 says so. */
call check 'compile 600 groups', PCRECompile('MANY', '/'copies('(a)', 600)'/'), '0'
call check '600 groups match', PCREExec('MANY', many, copies('a', 600)), '0'
call check '600 groups: count', many.0, 1024
call check '600 groups: last pair given', many.1023 many.1024, '511 512'
call check '600 groups: whole match', many.1 many.2, '1 601'

/* Stem names: one trailing full stop, 250 characters, invalid names. */
call check 'stem with full stop', PCREExec('DOT.', p, 'az'), '0'
call check_stem 'stem with full stop set', 'DOT', '2 2 3'
long = copies('L', 300)
call check 'stem of 300', PCREExec(long, p, 'z'), '0'
call check 'cut at 250', symbol(copies('L', 250)'.0') symbol(long'.0'), 'VAR LIT'
drop m.
call check 'invalid stem name', PCREExec('M X', p, 'z'), '100'
call check 'invalid: nothing set', symbol('M.0'), 'LIT'
call check 'stem name empty', PCREExec('', p, 'z'), '3'
call check 'stem name omitted', PCREExec(, p, 'z'), '3'

/* Handles that this process did not issue, or that name nothing: "5",
 * before the stem name is looked at.  The handle of P is a valid base. */
key = substr(p, 6, 8)
study = substr(p, 15, 8)
call check 'compile other', PCRECompile('OTHER', '/(other)/'), '0'
other_study = substr(other, 15, 8)
r = 0
r = r + 1; h.r = translate(p, 'pcre', 'PCRE')          /* lower case */
r = r + 1; h.r = p' '                                   /* blank behind */
r = r + 1; h.r = 'PCRE['key'G:'study']'                 /* no hex digit */
r = r + 1; h.r = 'PCRE['key':'study'Z]'
r = r + 1; h.r = 'PCRE['key':'study':0]'                /* two colons */
r = r + 1; h.r = 'PCRE[0]'
r = r + 1; h.r = 'PCRE[]'
r = r + 1; h.r = 'PCRE['
r = r + 1; h.r = 'PCRE]'
r = r + 1; h.r = 'PCRE[:]'
r = r + 1; h.r = 'PCRE['key':'other_study']'           /* study of another pattern */
r = r + 1; h.r = 'PCRE[7FFFFFFF:00000000]'              /* never issued */
r = r + 1; h.r = 'PCRE[FFFFFFFFFFFF:0]'                 /* clamps to 7FFFFFFF */
r = r + 1; h.r = 'PCRE[-1]'
r = r + 1; h.r = 'PCRE[ :0]'                            /* blank without digits */
r = r + 1; h.r = 'PCRE[0x]'
r = r + 1; h.r = 'PCRE['copies('0', 200)'1]'            /* longer than any handle */
r = r + 1; h.r = ''
r = r + 1; h.r = nul || p                               /* ends at its NUL: empty */
do i = 1 to r
  call check 'forged' h.i, PCREExec('', h.i, 'z'), '5'
end
call check 'omitted handle', PCREExec('M', , 'z'), '5'

/* Handles this process issued, read by the same rules.
 * handle text, result, stem */
r = 0
r = r + 1; h.r = p;                           want.r = '2 1 2'
r = r + 1; h.r = 'PCRE['key']';               want.r = '2 1 2'   /* no colon: no study data */
r = r + 1; h.r = 'PCRE['key':]';              want.r = '2 1 2'   /* empty study part: 0 */
r = r + 1; h.r = 'PCRE['key':00000000]';      want.r = '2 1 2'
r = r + 1; h.r = 'PCRE['d2x(x2d(key))']';      want.r = '2 1 2'   /* hex without leading zeros */
r = r + 1; h.r = 'PCRE[0x'key':0X'study']';   want.r = '2 1 2'
r = r + 1; h.r = 'PCRE[ +'key':'study']';     want.r = '2 1 2'   /* white space and sign */
r = r + 1; h.r = 'PCRE['translate(key, 'abcdef', 'ABCDEF')':'study']'; want.r = '2 1 2'
do i = 1 to r
  drop m.
  if check('issued' h.i, PCREExec('M', h.i, 'z'), '0') then call check_stem 'issued' h.i, 'M', want.i
end

/* Matching with and without study data and JIT code gives the same answer.
 * pattern argument, subject */
r = 0
r = r + 1; arg.r = '/(a+|b)*c/';         subj.r = 'xaabac'
r = r + 1; arg.r = '/\bfoo\b/i';         subj.r = 'a FOO b'
r = r + 1; arg.r = '/(\d+)-(\d+)/';      subj.r = 'tel 12-345'
r = r + 1; arg.r = '/^(?:(x)|(y))+$/';   subj.r = 'xyyx'
r = r + 1; arg.r = '/(?<n>b)\k<n>/';     subj.r = 'abba'
r = r + 1; arg.r = '/[^\W\d]+/';         subj.r = '12ab3'
r = r + 1; arg.r = '/(a)?b/';            subj.r = 'cb'
r = r + 1; arg.r = '/.(?=c)/s';          subj.r = 'ab'nul'c'
r = r + 1; arg.r = '/\p{L}+/8';          subj.r = '1C3A4C3B6'x
r = r + 1; arg.r = '/x*/';               subj.r = 'yyy'
do i = 1 to r
  if \check('compile' arg.i, PCRECompile('RE', arg.i), '0') then iterate
  plain = 'PCRE['substr(re, 6, 8)':00000000]'
  do start = 1 to length(subj.i) + 1
    drop m. n.
    a = PCREExec('M', re, subj.i, start)
    b = PCREExec('N', plain, subj.i, start)
    call check arg.i 'at' start 'studied vs plain', a, b
    if a = 0 then call check arg.i 'at' start 'positions', stem_shown('M'), stem_shown('N')
  end
end

/* Former bugs, in the columns of the first table.  PCRE's JIT set group 1
 * (1..2) under a possessive repeat; Perl leaves it unset. */
call table "PCREExec('M', s, @)", 'drop m.', "stem_shown('M')"
call row 'former: (a)*+$',      '/(a)*+$/',      "'ab'",  '0', '2 3 3'
call row 'former: (?:x(a))*+$', '/(?:x(a))*+$/', "'xab'", '0', '2 4 4'
call row 'former: (a){1,3}+b',  '/(a){1,3}+b/',  "'aab'", '0', '4 1 4 2 3'

/* Former bugs of the JIT and the study data, found by the differential
 * fuzz target (fuzz/differential.cpp); each answer is the interpreter's
 * without study data, and Perl's but where the README lists a library fault. */
/* The possessive repeat of a group, as the library reads it: white space
 * and comments under x, \E and \Q\E between the group and its quantifier. */
call row 'former: \E before *+',         '/(a)\E*+$/',       "'ab'", '0', '2 3 3'
call row 'former: \Q\E before *+',       '/(a)\Q\E*+$/',     "'ab'", '0', '2 3 3'
call row 'former: blank before *+, x',   '/(a) *+$/x',       "'ab'", '0', '2 3 3'
call row 'former: comment before *+, x', '/(a)# c'lf'*+$/x', "'ab'", '0', '2 3 3'
call row 'former: (?x) inside',          '/(?x)(a) *+$/',    "'ab'", '0', '2 3 3'
call row 'former: )*+ inside a class',   '/[)*+](a)/',       "'+a'", '0', '4 1 3 2 3'  /* no group repeated: the JIT may take it */
/* The JIT ignored g for a pattern that refers back to its own group, and
 * the study data gave the wrong minimum length for it. */
call row 'former: g, back reference into its group', '/(a|\1?)/', "'b', , 'g'",  '-1', 'UNSET'
call row 'former: g, match further on',              '/(a|\1?)/', "'ba', , 'g'", '0',  '4 2 3 2 3'
call row 'former: empty at the end',                 '/(a|\1?)/', "'ba', 3",     '0',  '4 3 3 3 3'
/* The study data's minimum length: a back reference into a branch-reset
 * group, and (*ACCEPT) in an optional group. */
call row 'former: branch reset, back reference',   '/(?|(abc)|(d))\1/', "'dd'", '0', '4 1 3 1 2'
call row 'former: (*ACCEPT) in an optional group', '/((*ACCEPT)a)?b/',  "''",   '0', '4 1 1 1 1'
/* Captures inside a lookaround in a repeated group: PCRE's interpreter (and
 * Perl) keep group 2; PCRE2 drops the captures of a negative assertion. */
call row 'former: captures in a lookaround', '/((?!(.|$$))\b|(a|(?<=a)))*/E', "'aa'", '0',,
  by_backend('pcre1', '8 1 3 3 3 3 3 3 3', 'pcre2', '8 1 3 3 3 0 0 3 3')
/* A failed repetition of a group repeated possessively: PCRE (and Perl)
 * keep group 2 from it, PCRE2 undoes it. */
call row 'backends: possessive group, failed repetition', '/(()++.)++/', "'ab'", '0',,
  by_backend('pcre1', '6 1 3 2 3 3 3', 'pcre2', '6 1 3 2 3 2 2')
/* PCRE 8.39 read a positive lookahead's items as consumed when it worked
 * out where a match can start: it required a second b, or tried line
 * starts only after the first attempt.  Under s it also takes such a
 * pattern as anchored, which no option undoes (README, library faults);
 * PCRE2 and Perl match at 2. */
call row 'former: lookahead, required character',  '/(?=.*b)b/', "'ab'",        '0', '2 2 3'
call row 'former: lookahead, first attempt fails', '/(?=.*)\b/', "']ANa+a'",    '0', '2 2 2'
call row 'former: lookahead, later start',         '/(?=.*)\b/', "']ANa+a', 3", '0', '2 5 5'
call row 'library fault: lookahead under s, anchored', '/(?=.*b)b/s', "'ab'",,
  by_backend('pcre1', '-1', 'pcre2', '0'), by_backend('pcre1', 'UNSET', 'pcre2', '2 2 3')
/* PCRE2 10.42 took wrong start-up facts from a lookahead followed by an
 * optional item, and counted an optional back reference inside its own
 * group in the minimum length; both backends now match as Perl does. */
call row 'former: lookahead, optional digit',         '/(?=a)\d?a/',    "'a'",  '0', '2 1 2'
call row 'former: lookahead, optional letter',        '/(?=a)a?a/',     "'a'",  '0', '2 1 2'
call row 'former: lookahead, empty branch',           '/(?=a)(?:b|)a/', "'xa'", '0', '2 2 3'
call row 'former: optional reference into its group', '/(b|\1?)a/',     "'xa'", '0', '4 2 3 2 2'
call row 'former: the same after a literal',          '/x(b|\1?)a/',    "'xa'", '0', '4 1 3 2 2'
/* PCRE 8.39 makes a group holding a back reference to itself atomic, which
 * no option undoes (README, library faults); PCRE2 and Perl backtrack
 * into it. */
call row 'library fault: self reference, atomic', '/((a+)|x\1)ab/', "'aaab'",,
  by_backend('pcre1', '-1', 'pcre2', '0'), by_backend('pcre1', 'UNSET', 'pcre2', '6 1 5 1 3 1 3')
call row 'library fault: self reference, .*', '/((.*)|x\1)./', "'a'",,
  by_backend('pcre1', '-1', 'pcre2', '0'), by_backend('pcre1', 'UNSET', 'pcre2', '6 1 2 1 1 1 1')
call row 'library fault: self reference, unset', '/(a|\1?)a/', "'xa'",,
  by_backend('pcre1', '-1', 'pcre2', '0'), by_backend('pcre1', 'UNSET', 'pcre2', '4 2 3 2 2')

/* Former bug: keys started at 1 in every process, so that a handle saved
 * by one process named another pattern in the next, and one typed by hand
 * named whatever was compiled first.  Keys now count from a random origin
 * per process: a child regina compiles /dog/ and says its handle, which
 * names nothing here. */
call check 'compile cat', PCRECompile('CAT', '/cat/'), '0'
child = './handle_child.rexx'
address system 'rm -f' child
call lineout child, "call RxFuncAdd 'PCRELoad', 'TOLMABIN', 'PCRELoad'; call PCRELoad"
call lineout child, "call PCRECompile 'RE', '/dog/'; say re"
call lineout child
drop out.
out.0 = 0
address system 'regina' child with output stem out.
address system 'rm -f' child
dog = ''
if out.0 > 0 then dog = out.1
call check 'child handle has the handle form', length(dog) left(dog, 5), '23 PCRE['
call check 'handle of another process', PCREExec('M', dog, 'dog'), '5'
call check 'handle typed by hand', PCREExec('M', 'PCRE[00000001:00000000]', 'cat'), '5'
call check 'this process''s own handle', PCREExec('M', cat, 'cat'), '0'

/* Argument counts */
call raises 'two arguments', "PCREExec('M', p)", 40
call raises 'six arguments', "PCREExec('M', p, 'z', 1, '', 'x')", 40
call raises 'trailing omitted', "PCREExec('M', p, )", 40
/* Former bug: PCRE2's own JIT entry skips (*NOTEMPTY) and
 * (*NOTEMPTY_ATSTART), which only pcre2_match turns into options, so the
 * package found empty matches the interpreter refuses.  PCRE 8 has no such
 * setting. */
call check 'former: (*NOTEMPTY) compiles', PCRECompile('S', '/(*NOTEMPTY)a?/'), by_backend('pcre1', '4', 'pcre2', '0')
if PCRECompile('S', '/(*NOTEMPTY)a?/') = 0 then do
  call check 'former: (*NOTEMPTY), PCREExec', PCREExec('M', s, 'b'), '-1'
  call check 'former: (*NOTEMPTY), PCREExecAll', PCREExecAll('M', s, 'bab') m.0, '0 1'
  call check 'former: (*NOTEMPTY), count', PCREExecAll('M', s, 'bab', 1, 'c') m.0, '0 1'
end

exit done()
