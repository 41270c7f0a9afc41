/* PCREGrepBlock searching a block as the block (a pattern without anchors,
 * lookarounds or verbs, lines selected without positions): every answer
 * must be the one of the lines matched one by one, which the same pattern
 * followed by (?=) (a lookaround: always the line loop) gives. */
call load_package

/* label, pattern (between slashes, letters after), block, start, letters,
 * limit: PCREGrepBlock's result and out as shown (out.0, out.0.1,
 * out.0.2, each record's number, text and position) must agree. */
call same 'one match per line',          '/b/',         'ab'lf'cd'lf'b'lf,             , 'r'
call same 'lines without a match',       '/zz/',        'ab'lf'cd'lf,                  , 'r'
call same 'count',                       '/b/',         'ab'lf'cd'lf'bb'lf'b',         , 'rc'
call same 'a match across a line end',   '/a\sb/',      'a'lf'b'lf'a b'lf,             , 'rc'
call same 'across, then in the line',    '/a\s*b/',     'xa'lf'bab'lf,                 , 'r'
call same 'across, nothing after',       '/a\s+b/',     'a'lf'b'lf,                    , 'r'
call same 'CR kept (r)',                 '/b./',        'ab'cr||lf'b'lf,               , 'r'
call same 'CR left out (no r)',          '/b./',        'ab'cr||lf'bc'lf,              , ''
call same 'CR left out, \s',             '/b\s/',       'ab'cr||lf'b c'lf,             , 'c'
call same 'last line without LF',        '/b/',         'a'lf'b',                      , 'r'
call same 'held back (p)',               '/b/',         'a'lf'b'lf'bb',                , 'pr'
call same 'held back, no match',         '/z/',         'a'lf'b'lf'bb',                , 'pr'
call same 'held back, all of it',        '/b/',         'bbb',                         , 'pr'
call same 'start in the block',          '/b/',         'b'lf'ab'lf'b'lf,              4, 'r'
call same 'start at the end',            '/b/',         'b'lf,                         3, 'r'
call same 'start beyond the end',        '/b/',         'b'lf,                         9, 'r'
call same 'limit',                       '/b/',         'b'lf'b'lf'b'lf'b'lf,          , 'r', 2
call same 'limit, count',                '/b/',         'b'lf'b'lf'b'lf'b'lf,          , 'rc', 3
call same 'empty matches',               '/x*/',        'a'lf||lf'b'lf,                , 'r'
call same 'empty lines',                 '/b|/',        lf||lf||lf'b'lf||lf,           , 'rc'
call same 'empty block',                 '/b/',         '',                            , 'r'
call same 'word boundaries at line ends', '/\bb\b/',    'ab'lf'b'lf'b c'lf'cb',        , 'r'
call same '\B at line ends',             '/\Bb/',       'ab'lf'b'lf,                   , 'r'
call same 'NUL bytes in lines',          '/a.b/s',      'a'nul'b'lf'a'lf'b'lf,         , 'r'
call same 'dot under s across lines',    '/a.b/s',      'a'lf'b'lf'axb',               , 'r'
call same 'caseless',                    '/B/i',        'ab'lf'c'lf,                   , 'r'
call same 'UTF-8',                       '/./8',        ae||lf'b'lf,                   , 'r'
call same 'UTF-8 with u, invalid',       '/b+/8',       'a'||'FF'x'b'lf'FF'x||lf'b',   , 'ru'
call same 'u, across an invalid byte',   '/a\s*b/8',    'a'||'FF'x||lf'b'lf'ab',       , 'ru'
call same 'u, count',                    '/\w/8',       'FF'x||lf'FE'x'a'lf||lf,       , 'rcu'
/* u over blocks with invalid UTF-8 in some lines (PCRE 8 searches the
 * valid stretches of lines as blocks and matches the others alone). */
call same 'u, several invalid lines',    '/b\w*/8',    'ab'lf'x'||'E9'x'b'lf'b'lf'E9'x||lf'bc'lf'E9'x'b', , 'ru'
call same 'u, Latin-1 now and then',     '/\bcaf\w\b/8', 'caf'||'E9'x||lf'cafe'lf'caf'||'C3A9'x||lf'x caf'||'E9'x'e'lf, , 'ru'
call same 'u, word edges at bad bytes',  '/\bb\B/8',   'a'||'FF'x'bb'lf'bb'||'FF'x||lf'xb'lf, , 'ru'
call same 'u, lead bytes at line start', '/\w+/8',      '80'x'ab'lf'C1'x||lf'F5'x'c'lf'FE'x||lf, , 'rcu'
call same 'u, a match into a bad line',  '/a\s+b/8',    'a'lf'b'||'FF'x||lf'a'lf'FF'x'b'lf'a'lf'b', , 'ru'
call same 'u, limit in a bad line',      '/b/8',         'b'lf'b'||'FF'x||lf'b'lf'b'lf, , 'ru', 2
call same 'u, limit in a stretch',       '/b/8',         'FF'x'b'lf'b'lf'b'lf'FF'x'b'lf, , 'rcu', 2
call same 'u, held back, bad last line', '/b/8',         'b'lf'FF'x'b'lf'b'||'FF'x, , 'pru'
call same 'u, held back, good last',     '/b/8',         'FF'x'b'lf'b'lf'bb', , 'pru'
call same 'u, start past a bad line',    '/b/8',         'FF'x'b'lf'b'lf'FF'x'b'lf, 5, 'ru'
call same 'u, truncated at the end',     '/a/8',         'a'lf'a'||'E2'x, , 'ru'
call same 'u, CR before LF, bad line',   '/b\s|b./8', 'b'||'FF'x||cr||lf'b'cr||lf, , 'ru'
call same 'u, no match anywhere',        '/zz/8',        'FF'x||lf'a'lf'FF'x, , 'rcu'
/* Long blocks: the lines passed over are counted sixteen bytes at a
 * time, and the valid stretches found 64 at a time. */
call same 'lines counted over a long block', '/q/',     copies('ab'lf'xyz'lf||lf'b'lf, 1500)'q'lf'x'lf'q', , 'r'
call same 'long block, count',           '/q|z/',       copies('a'lf, 5000)'q'lf||copies('bc'lf, 3000)'z', , 'rc'
call same 'u, long block, bad bytes far apart', '/q\w*/8', copies('abcdefgh'lf, 300)'q'||'E9'x||lf||copies('xy'lf, 70)'E2'x'q'lf||copies(' q'lf, 40), , 'ru'
call same 'groups and alternatives',     '/(a|b)(c)?/', 'xc'lf'ac'lf'b'lf,             , 'r'
call same 'a back reference',            '/(a)\1/',     'a'lf'a'lf'aa'lf,              , 'r'
call same 'a match ending at a LF',      '/b\n?/',      'ab'lf'c'lf,                   , 'r'
call same 'only LF matches',             '/\n/',        'a'lf'b'lf,                    , 'rc'
exit done()

/* same label, pattern, block, start, letters, limit */
same:
  parse arg sm_label, sm_pattern
  sm_block = arg(3)
  sm_close = lastpos('/', sm_pattern)
  sm_context = left(sm_pattern, sm_close - 1)'(?=)'substr(sm_pattern, sm_close)
  if PCRECompile('SB', sm_pattern) \= 0 then do
    call check sm_label 'compiles', 'no', 'yes'
    return
  end
  call PCRECompile 'SL', sm_context
  /* The start and the limit stay omitted where the row omits them. */
  sm_args = "'OUT', @, sm_block,"
  if arg(4, 'E') then sm_args = sm_args arg(4)
  sm_args = sm_args", sm_letters"
  sm_letters = arg(5)
  if arg(6, 'E') then sm_args = sm_args',' arg(6)
  drop out.
  interpret 'sm_rc = PCREGrepBlock('changestr('@', sm_args, 'sb')')'
  sm_got = sm_rc shown()
  drop out.
  interpret 'sm_rc = PCREGrepBlock('changestr('@', sm_args, 'sl')')'
  call check sm_label, sm_got, sm_rc shown()
  return

shown:
  if symbol('OUT.0') <> 'VAR' then return 'UNSET'
  sh_out = out.0 out.0.1 out.0.2
  do sh_i = 1 to out.0
    if symbol('OUT.'sh_i'.1') == 'VAR' then sh_out = sh_out '|' out.sh_i.1 c2x(out.sh_i.2) out.sh_i.3
  end
  return sh_out
