/* PCRESplit (extension): pieces between matches, limits, refusals. */
call load_package
nul = '00'x
lf = '0a'x
ae = 'C3A4'x  /* a-umlaut in UTF-8 */

/* split_row label, pattern argument, call arguments after the handle, result,
 * stem afterwards as pieces_text shows it: stem.0, then each piece in
 * brackets; UNSET when stem.0 was not set.  S is the handle; the stem is
 * dropped before each call. */
call split_row 'commas',               '/,/',  "'a,b,,c'",    '0', '4 [a] [b] [] [c]'
call split_row 'empty at both ends',   '/,/',  "',a,'",       '0', '3 [] [a] []'
call split_row 'only separators',      '/,/',  "',,'",        '0', '3 [] [] []'
call split_row 'no match: one piece',  '/,/',  "'abc'",       '0', '1 [abc]'
call split_row 'empty subject',        '/,/',  "''",          '0', '1 []'
call split_row 'empty subject, //',    '//',   "''",          '0', '2 [] []'
call split_row 'omitted subject is empty', '/,/', ", 1",      '0', '1 []'
call split_row 'empty matches /a*/',   '/a*/', "'baaac'",     '0', '5 [] [b] [] [c] []'
call split_row 'empty pattern',        '//',   "'abc'",       '0', '5 [] [a] [b] [c] []'
call split_row 'empty pattern, UTF-8', '//8',  "'a'ae",       '0', '4 [] [a] ['ae'] []'
call split_row 'groups left out',      '/(,)(x)?/', "'a,b'",  '0', '2 [a] [b]'
call split_row 'separator runs',       '/\s+/', "'one  two'lf'three'", '0', '3 [one] [two] [three]'
call split_row 'NUL separators',       '/\x00/', "'a'nul'b'", '0', '2 [a] [b]'
call split_row 'NUL inside pieces',    '/,/',  "nul','nul",   '0', '2 ['nul'] ['nul']'
call split_row 'start 3: before it in the first piece', '/,/', "'a,b,c', 3", '0', '2 [a,b] [c]'
call split_row 'start at the last piece', '/,/', "'a,b,c', 5", '0', '1 [a,b,c]'
call split_row 'start past end + 1',   '/,/',  "'a,b', 5",    '0', '1 [a,b]'
call split_row 'lookbehind before start', '/(?<=a),/', "'a,b,a,', 3", '0', '2 [a,b,a] []'
call split_row 'limit 2: rest in the last', '/,/', "'a,b,c', , , 2", '0', '2 [a] [b,c]'
call split_row 'limit 1: no cut',      '/,/',  "'a,b,c', , , 1", '0', '1 [a,b,c]'
call split_row 'limit 3',              '/,/',  "'a,b,c', , , 3", '0', '3 [a] [b] [c]'
call split_row 'limit above count',    '/,/',  "'a,b,c', , , 9", '0', '3 [a] [b] [c]'
call split_row 'limit empty: all',     '/,/',  "'a,b', , , ''", '0', '2 [a] [b]'
call split_row 'limit with empty matches', '/a*/', "'baaac', , , 3", '0', '3 [] [b] [c]'
call split_row 'start and limit',      '/,/',  "'a,b,c,d', 3, , 2", '0', '2 [a,b] [c,d]'
call split_row 'A: separators at the start only', '/,/', "',,a,', , 'A'", '0', '3 [] [] [a,]'
call split_row 'g: no empty matches',  '/,*/', "'a,,b', , 'g'", '0', '2 [a] [b]'
call split_row 'b',                    '/^,/m', "','lf',', , 'b'", '0', '2 [,'lf'] []'
call split_row '\K in a lookbehind',   '/(?<=\Ka),/', "'xa,b'", '0', '2 [x] [b]'
call split_row '\K overlapping',       '/(?<=\Ka)/', "'aa'", '0', '3 [] [] []'
call split_row '\K: a match inside the last', '/(?<=\K.)./', "'abc'", '0', '3 [] [] []'
call split_row 'bad UTF-8',            '/,/8', "'a,'||'FF'x", '-2', 'UNSET'
call split_row '\K in a lookahead',    '/a(?=b\K)/', "'ab'", '-2', 'UNSET'

/* Refusals and their order: start, letters, handle, stem name, limit. */
call split_row 'start 0',              '/,/',  "'a,b', 0",      '6', 'UNSET'
call split_row 'letter c',             '/,/',  "'a,b', , 'c'",  '1', 'UNSET'  /* PCREExecAll only */
call split_row 'limit 0',              '/,/',  "'a,b', , , 0",  '7', 'UNSET'
call split_row 'limit 2.5',            '/,/',  "'a,b', , , 2.5", '7', 'UNSET'
call split_row 'bad letter before bad limit', '/,/', "'a,b', , 'x', 0", '1', 'UNSET'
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
/* letters_row pattern, subject, letters, limit, stem afterwards: stem.0,
 * then each piece in brackets followed, with p, by stem.i.1. */
call letters_row '/(,)/', 'a,b,,c', 'd', '', '7 [a] [,] [b] [,] [] [,] [c]'
call letters_row '/(,)|(;)/', 'a,b;c', 'd', '', '7 [a] [,] [] [b] [] [;] [c]'
call letters_row '/(-)(x)?/', 'a-b-xc', 'd', '', '7 [a] [-] [] [b] [-] [x] [c]'
call letters_row '/,/', ',a,,b,', 'n', '', '2 [a] [b]'
call letters_row '/(,)/', ',a,,b,', 'dn', '', '6 [,] [a] [,] [,] [b] [,]'
call letters_row '/(-)(x)?/', 'a-b-xc', 'dn', '', '6 [a] [-] [b] [-] [x] [c]'
call letters_row '/,/', 'a,bb,,c', 'p', '', '4 [a]1 [bb]3 []6 [c]7'
call letters_row '/(,)(x)?/', 'a,b,xc', 'dp', '', '7 [a]1 [,]2 []0 [b]3 [,]4 [x]5 [c]6'
call letters_row '/(,)/', ',a,,b,', 'dnp', '', '6 [,]1 [a]2 [,]3 [,]4 [b]5 [,]6'
call letters_row '/(,)/', 'a,b,c', 'd', '2', '3 [a] [,] [b,c]'
call letters_row '/,/', 'a,b,c,d', '', '3', '3 [a] [b] [c,d]'
call letters_row '/,/', ',,a,,b,c', 'n', '2', '2 [a] [,b,c]'
call letters_row '/(,)/', ',,a,,b,c', 'dn', '3', '8 [,] [,] [a] [,] [,] [b] [,] [c]'
call letters_row '/,/', 'a,b', 'q', '', 'UNSET'
call check 'letters d n p with A b e g', PCRESplit('M', s, 'a,b', 1, 'Adnp'), '0'

exit done()

split_row:
  parse arg row_label, row_pattern, row_args, row_rc, row_stem
  if \check(row_label 'compiles', PCRECompile('S', row_pattern), '0') then return
  drop m.
  call check row_label, harness_try("PCRESplit('M', s," row_args")"), 'no error, value' row_rc
  call check row_label 'pieces', pieces_text('M'), row_stem
  return

pieces_text:
  pieces_stem = arg(1)
  if symbol(pieces_stem'.0') <> 'VAR' then return 'UNSET'
  pieces_out = value(pieces_stem'.0')
  do pieces_i = 1 to pieces_out
    pieces_out = pieces_out '['value(pieces_stem'.'pieces_i)']'
  end
  return pieces_out

letters_row:
  parse arg row_pattern, row_subject, row_letters, row_limit, row_stem
  row_label = row_pattern row_subject row_letters row_limit
  if \check(row_label 'compiles', PCRECompile('S', row_pattern), '0') then return
  drop m.
  row_rc = PCRESplit('M', s, row_subject, , row_letters, row_limit)
  call check row_label, row_rc, word('0 1', 1 + (row_stem = 'UNSET'))
  row_out = pieces_text('M')
  if pos('p', row_letters) > 0 & row_out <> 'UNSET' then do
    row_out = m.0
    do row_i = 1 to m.0
      row_out = row_out '['m.row_i']'m.row_i.1
    end
  end
  call check row_label 'pieces', row_out, row_stem
  return
