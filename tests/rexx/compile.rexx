/* PCRECompile: delimiters, option letters, results, handles. */
call load_package
hex = '0123456789ABCDEF'
nl = '0a'x

/* Compiled patterns, shown by what they match.
 * label, pattern argument, subject, result, positions of the match
 * (stem.0 first) */
call table "PCREExec('M', s, @)", 'drop m.', "stem_shown('M')"
call row '/a/b/i on xA/B',   '/a/b/i',              "'xA/B'",   '0',  '2 2 5'  /* the last slash closes */
call row '/abc/i/ on abc/i', '/abc/i/',             "'abc/i'",  '0',  '2 1 6'  /* pattern abc/i, no options */
call row '/abc/i/ on ABC/I', '/abc/i/',             "'ABC/I'",  '-1', 'UNSET'
call row '|a|b| on b',       '|a|b|',               "'b'",      '0',  '2 1 2'  /* alternation */
call row '/a\/b/ on a/b',    '/a\/b/',              "'a/b'",    '0',  '2 1 4'  /* backslash reaches PCRE */
call row '// on xyz',        '//',                  "'xyz'",    '0',  '2 1 1'
call row 'xabcxi on zABC',   'xabcxi',              "'zABC'",   '0',  '2 2 5'  /* delimiter x, option i */
call row 'iabcii on abci',   'iabcii',              "'abci'",   '0',  '2 1 5'  /* delimiter i: pattern abci */
call row 'iabcii on ABCI',   'iabcii',              "'ABCI'",   '-1', 'UNSET'
call row '/abc/ii on ABC',   '/abc/ii',             "'ABC'",    '0',  '2 1 4'
call row '/a b c/x on abc',  '/a b c/x',            "'abc'",    '0',  '2 1 4'
call row '/a b c/X on abc',  '/a b c/X',            "'abc'",    '0',  '2 1 4'
call row '/a b c/ on abc',   '/a b c/',             "'abc'",    '-1', 'UNSET'
call row '/^b/m on a LF b',  '/^b/m',               "'a'nl'b'", '0',  '2 3 4'
call row '/^b/ on a LF b',   '/^b/',                "'a'nl'b'", '-1', 'UNSET'
call row '/a.b/s on a LF b', '/a.b/s',              "'a'nl'b'", '0',  '2 1 4'
call row '/a.b/ on a LF b',  '/a.b/',               "'a'nl'b'", '-1', 'UNSET'
call row '/b/A on ab',       '/b/A',                "'ab'",     '-1', 'UNSET'
call row '/a$/E on a LF',    '/a$/E',               "'a'nl",    '-1', 'UNSET'
call row '/a$/ on a LF',     '/a$/',                "'a'nl",    '0',  '2 1 2'
call row '/a+/U on aaa',     '/a+/U',               "'aaa'",    '0',  '2 1 2'
call row '/^.$/8 on C3A4',   '/^.$/8',              "'C3A4'x",  '0',  '2 1 3'  /* one character, two bytes */
call row '/^.$/ on C3A4',    '/^.$/',               "'C3A4'x",  '-1', 'UNSET'
call row '/b/imsxAEU8 on B', '/b/imsxAEU8',         "'B'",      '0',  '2 1 2'
call row '.a.b. on aXb',     '.a.b.',               "'aXb'",    '0',  '2 1 4'  /* delimiter . inside the pattern */
call row 'E4 a E4 on ba',    'E4'x || 'a' || 'E4'x, "'ba'",     '0',  '2 2 3'  /* a byte above 127 delimits */

/* Refusals leave the variable alone.
 * label, name and pattern argument, result, the variable afterwards */
call table 'PCRECompile(@)', "re = 'kept'", 're'
call row '/abc/I into RE',       , "'RE', '/abc/I'",     '1', 'kept'
call row '/abc/e into RE',       , "'RE', '/abc/e'",     '1', 'kept'
call row '/abc/iz into RE',      , "'RE', '/abc/iz'",    '1', 'kept'
call row '/abc/i blank into RE', , "'RE', '/abc/i '",    '1', 'kept'
call row '/abc/9 into RE',       , "'RE', '/abc/9'",     '1', 'kept'
call row '/abc/E4 into RE',      , "'RE', '/abc/'E4'x'", '1', 'kept'
call row '/ into RE',            , "'RE', '/'",          '2', 'kept'
call row '/abc into RE',         , "'RE', '/abc'",       '2', 'kept'
call row 'empty into RE',        , "'RE', ''",           '2', 'kept'
call row '/a NUL b/ into RE',    , "'RE', '/a'nul'b/'",  '2', 'kept'  /* the argument ends at its NUL */
call row 'empty into empty',     , "'', ''",             '2', 'kept'  /* both missing: 2 first */
call row '/a/ into empty',       , "'', '/a/'",          '3', 'kept'
call row '/a/x into NUL RE',     , "nul'RE', '/a/x'",    '3', 'kept'  /* the name ends at its NUL */
call row '/abc/I into empty',    , "'', '/abc/I'",       '3', 'kept'  /* name tested before the letters */

/* An omitted name counts as empty.  An omitted pattern is always trailing,
 * which Regina drops from the count: a call with one argument. */
re = 'kept'
call check 'omitted name', PCRECompile(, '/a/'), '3'
call raises 'omitted pattern', "PCRECompile('RE', )", 40
call raises 'omitted both', "PCRECompile(, )", 40
call check 'still kept', re, 'kept'

/* The library refuses: "4" and its message in the variable.
 * label, name and pattern argument, result, message */
call table 'PCRECompile(@)', "re = 'kept'", 're'
call row 'refused /a(/',     , "'RE', '/a(/'",     '4', by_backend('pcre1', 'missing )', 'pcre2', 'missing closing parenthesis')  /* the library's own words */
call row 'refused /abc/g',   , "'RE', '/abc/g'",   '4', 'the letters g and G are exec letters, not compile letters'  /* the package's own message, whatever the library */
call row 'refused /abc/G',   , "'RE', '/abc/G'",   '4', 'the letters g and G are exec letters, not compile letters'
call row 'refused /[a/',     , "'RE', '/[a/'",     '4', 'missing terminating ] for character class'
call row 'refused /a{2,1}/', , "'RE', '/a{2,1}/'", '4', 'numbers out of order in {} quantifier'

/* Handles: 23 characters, two 8-digit upper-case hexadecimal numbers. */
call check 'compile for handle', PCRECompile('H1', '/(x)y/'), '0'
call check 'handle length', length(h1), 23
call check 'handle form', left(h1, 5) || substr(h1, 14, 1) || right(h1, 1), 'PCRE[:]'
call check 'handle digits', verify(substr(h1, 6, 8) || substr(h1, 15, 8), hex), 0
call check 'key at most 7FFFFFFF', x2d(substr(h1, 6, 8)) <= x2d('7FFFFFFF'), 1

/* The same argument twice: two handles, both usable. */
call check 'compile again', PCRECompile('H2', '/(x)y/'), '0'
call check 'handles differ', h1 \== h2, 1
call check 'first works', PCREExec('M', h1, 'axy'), '0'
call check_stem 'first positions', 'M', '4 2 4 2 3'
call check 'second works', PCREExec('N', h2, 'xy'), '0'
call check_stem 'second positions', 'N', '4 1 3 1 2'

/* The name is symbolic: compound tails are substituted. */
tail = 7
call check 'compound name', PCRECompile('HANDLES.tail', '/q/'), '0'
call check 'compound set', symbol('HANDLES.7'), 'VAR'
call check 'compound works', PCREExec('M', handles.7, 'aq'), '0'

/* A name the interpreter refuses: compiled all the same, nothing stored. */
call check 'invalid name', PCRECompile('NOT VALID', '/q/'), '0'

/* Argument counts */
call raises 'one argument', "PCRECompile('RE')", 40
call raises 'three arguments', "PCRECompile('RE', '/a/', 'x')", 40
call raises 'no arguments', "PCRECompile()", 40
exit done()
