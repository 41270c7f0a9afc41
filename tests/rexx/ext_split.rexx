/* PCRESplit (extension): pieces between matches, limits, refusals. */
call load_package

/* label, pattern argument, call arguments after the handle, result, stem
 * afterwards as pieces_text shows it: stem.0, then each piece in brackets
 * (followed by stem.i.1 where the letter p set it); UNSET when stem.0 was
 * not set.  S is the handle; the stem is dropped before each call. */
call table "PCRESplit('M', s, @)", 'drop m.', "pieces_text('M')"
call row 'commas',                                '/,/',         "'a,b,,c'",            '0',  '4 [a] [b] [] [c]'
call row 'empty at both ends',                    '/,/',         "',a,'",               '0',  '3 [] [a] []'
call row 'only separators',                       '/,/',         "',,'",                '0',  '3 [] [] []'
call row 'no match: one piece',                   '/,/',         "'abc'",               '0',  '1 [abc]'
call row 'empty subject',                         '/,/',         "''",                  '0',  '1 []'
call row 'empty subject, //',                     '//',          "''",                  '0',  '2 [] []'
call row 'omitted subject is empty',              '/,/',         ", 1",                 '0',  '1 []'
call row 'empty matches /a*/',                    '/a*/',        "'baaac'",             '0',  '5 [] [b] [] [c] []'
call row 'empty pattern',                         '//',          "'abc'",               '0',  '5 [] [a] [b] [c] []'
call row 'empty pattern, UTF-8',                  '//8',         "'a'ae",               '0',  '4 [] [a] ['ae'] []'
call row 'groups left out',                       '/(,)(x)?/',   "'a,b'",               '0',  '2 [a] [b]'
call row 'separator runs',                        '/\s+/',       "'one  two'lf'three'", '0',  '3 [one] [two] [three]'
call row 'NUL separators',                        '/\x00/',      "'a'nul'b'",           '0',  '2 [a] [b]'
call row 'NUL inside pieces',                     '/,/',         "nul','nul",           '0',  '2 ['nul'] ['nul']'
call row 'start 3: before it in the first piece', '/,/',         "'a,b,c', 3",          '0',  '2 [a,b] [c]'
call row 'start at the last piece',               '/,/',         "'a,b,c', 5",          '0',  '1 [a,b,c]'
call row 'start past end + 1',                    '/,/',         "'a,b', 5",            '0',  '1 [a,b]'
call row 'lookbehind before start',               '/(?<=a),/',   "'a,b,a,', 3",         '0',  '2 [a,b,a] []'
call row 'limit 2: rest in the last',             '/,/',         "'a,b,c', , , 2",      '0',  '2 [a] [b,c]'
call row 'limit 1: no cut',                       '/,/',         "'a,b,c', , , 1",      '0',  '1 [a,b,c]'
call row 'limit 3',                               '/,/',         "'a,b,c', , , 3",      '0',  '3 [a] [b] [c]'
call row 'limit above count',                     '/,/',         "'a,b,c', , , 9",      '0',  '3 [a] [b] [c]'
call row 'limit empty: all',                      '/,/',         "'a,b', , , ''",       '0',  '2 [a] [b]'
call row 'limit with empty matches',              '/a*/',        "'baaac', , , 3",      '0',  '3 [] [b] [c]'
call row 'start and limit',                       '/,/',         "'a,b,c,d', 3, , 2",   '0',  '2 [a,b] [c,d]'
call row 'A: separators at the start only',       '/,/',         "',,a,', , 'A'",       '0',  '3 [] [] [a,]'
call row 'g: no empty matches',                   '/,*/',        "'a,,b', , 'g'",       '0',  '2 [a] [b]'
call row 'b',                                     '/^,/m',       "','lf',', , 'b'",     '0',  '2 [,'lf'] []'
call row '\K in a lookbehind',                    '/(?<=\Ka),/', "'xa,b'",              '0',  '2 [x] [b]'
call row '\K overlapping',                        '/(?<=\Ka)/',  "'aa'",                '0',  '3 [] [] []'
call row '\K: a match inside the last',           '/(?<=\K.)./', "'abc'",               '0',  '3 [] [] []'
call row 'bad UTF-8',                             '/,/8',        "'a,'||'FF'x",         '-2', 'UNSET'
call row '\K in a lookahead',                     '/a(?=b\K)/',  "'ab'",                '-2', 'UNSET'

/* Refusals and their order: start, letters, handle, stem name, limit. */
call row 'start 0',                     '/,/', "'a,b', 0",        '6', 'UNSET'
call row 'letter c',                    '/,/', "'a,b', , 'c'",    '1', 'UNSET'  /* PCREExecAll only */
call row 'limit 0',                     '/,/', "'a,b', , , 0",    '7', 'UNSET'
call row 'limit 2.5',                   '/,/', "'a,b', , , 2.5",  '7', 'UNSET'
call row 'bad letter before bad limit', '/,/', "'a,b', , 'x', 0", '1', 'UNSET'
call check 'compile P', PCRECompile('P', '/,/'), '0'
call check 'bad handle before no stem', PCRESplit('', 'PCRE[0]', 'a'), '5'
call check 'no stem before bad limit', PCRESplit('', p, 'a', , , 0), '3'
call check 'omitted stem', PCRESplit(, p, 'a'), '3'

/* A library error part-way: the first match is found, the second attempt
 * runs out of recursion without study data.  Nothing is set. */
call check 'compile deep', PCRECompile('DEEP', '/(?:a|b)+c/'), '0'
plain = 'PCRE['substr(deep, 6, 8)':00000000]'
subject = 'ac'copies('a', 300000)'c'
drop q.
q.0 = 'old'
call check 'recursion limit part-way', PCRESplit('Q', plain, subject), '-2'
call check 'recursion limit: nothing set', q.0 symbol('Q.1'), 'old LIT'
call check 'with JIT', PCRESplit('Q', deep, subject), '0'
call check 'with JIT: pieces', q.0 length(q.1) length(q.2) length(q.3), '3 0 0 0'

/* The stem is replaced: fewer pieces leave none of an earlier call, and a
 * default value the program set is gone. */
call check 'three pieces', PCRESplit('Q', p, 'a,b,c'), '0'
call check 'one piece', PCRESplit('Q', p, 'z'), '0'
call check 'fewer pieces: none of the earlier left', q.0 q.1 symbol('Q.2') symbol('Q.3'), '1 z LIT LIT'
q. = 'default'
call check 'default value', PCRESplit('Q', p, 'y'), '0'
call check 'default value gone', q.0 q.1 symbol('Q.2') symbol('Q.X'), '1 y LIT LIT'

/* Stem names */
call check 'stem with full stop', PCRESplit('DOT.', p, 'x,y'), '0'
call check 'stem with full stop set', dot.0 dot.1 dot.2, '2 x y'
call check 'invalid stem name', PCRESplit('Q X', p, 'a,b'), '100'

/* Many pieces, and long ones. */
call check 'a million pieces', PCRESplit('Q', p, copies(',', 999999)), '0'
call check 'a million: count, last', q.0 '['q.1000000']', '1000000 []'
call check 'long pieces', PCRESplit('Q', p, copies('x', 300000)','copies('y', 400000)), '0'
call check 'long pieces: lengths', q.0 length(q.1) length(q.2) verify(q.2, 'y'), '2 300000 400000 0'

/* Argument counts */
call raises 'two arguments', "PCRESplit('Q', p)", 40
call raises 'seven arguments', "PCRESplit('Q', p, 'a', 1, '', 1, 'x')", 40
/* The letters d (groups of each delimiter as pieces), n (no empty pieces)
 * and p (stem.i.1 the position), alone and together.  The rows come from
 * a Perl program run on the same input: the texts
 * are Perl's split /(...)/, $s, -1 (grep { length } for n, the group-free
 * (?:...) without d), the positions Perl's @- of each match; with n and a
 * limit, where split has no counterpart, the rule the dropped pieces do
 * not count, computed by that program from Perl's matches. */
/* The columns of the first table; the label is the pattern, the subject,
 * the letters and the limit. */
call row '/(,)/ a,b,,c d',      '/(,)/',     "'a,b,,c', , 'd', ''",   '0', '7 [a] [,] [b] [,] [] [,] [c]'
call row '/(,)|(;)/ a,b;c d',   '/(,)|(;)/', "'a,b;c', , 'd', ''",    '0', '7 [a] [,] [] [b] [] [;] [c]'
call row '/(-)(x)?/ a-b-xc d',  '/(-)(x)?/', "'a-b-xc', , 'd', ''",   '0', '7 [a] [-] [] [b] [-] [x] [c]'
call row '/,/ ,a,,b, n',        '/,/',       "',a,,b,', , 'n', ''",   '0', '2 [a] [b]'
call row '/(,)/ ,a,,b, dn',     '/(,)/',     "',a,,b,', , 'dn', ''",  '0', '6 [,] [a] [,] [,] [b] [,]'
call row '/(-)(x)?/ a-b-xc dn', '/(-)(x)?/', "'a-b-xc', , 'dn', ''",  '0', '6 [a] [-] [b] [-] [x] [c]'
call row '/,/ a,bb,,c p',       '/,/',       "'a,bb,,c', , 'p', ''",  '0', '4 [a]1 [bb]3 []6 [c]7'
call row '/(,)(x)?/ a,b,xc dp', '/(,)(x)?/', "'a,b,xc', , 'dp', ''",  '0', '7 [a]1 [,]2 []0 [b]3 [,]4 [x]5 [c]6'
call row '/(,)/ ,a,,b, dnp',    '/(,)/',     "',a,,b,', , 'dnp', ''", '0', '6 [,]1 [a]2 [,]3 [,]4 [b]5 [,]6'
call row '/(,)/ a,b,c d 2',     '/(,)/',     "'a,b,c', , 'd', 2",     '0', '3 [a] [,] [b,c]'
call row '/,/ a,b,c,d 3',       '/,/',       "'a,b,c,d', , '', 3",    '0', '3 [a] [b] [c,d]'
call row '/,/ ,,a,,b,c n 2',    '/,/',       "',,a,,b,c', , 'n', 2",  '0', '2 [a] [,b,c]'
call row '/(,)/ ,,a,,b,c dn 3', '/(,)/',     "',,a,,b,c', , 'dn', 3", '0', '8 [,] [,] [a] [,] [,] [b] [,] [c]'
call row '/,/ a,b q',           '/,/',       "'a,b', , 'q', ''",      '1', 'UNSET'
call check 'letters d n p with A b e g', PCRESplit('M', s, 'a,b', 1, 'Adnp'), '0'

exit done()

pieces_text:
  pieces_stem = arg(1)
  if symbol(pieces_stem'.0') <> 'VAR' then return 'UNSET'
  pieces_out = value(pieces_stem'.0')
  do pieces_i = 1 to pieces_out
    pieces_out = pieces_out '['value(pieces_stem'.'pieces_i)']'
    if symbol(pieces_stem'.'pieces_i'.1') == 'VAR' then pieces_out = pieces_out || value(pieces_stem'.'pieces_i'.1')
  end
  return pieces_out

