/* PCREQuote (extension): quoted texts, and every byte round-tripped
 * through PCRECompile in plain and extended mode. */
call load_package
tab = '09'x

/* Quoted texts.  label (the text as REXX writes it), text, quoted */
call table 'PCREQuote(@)'
call row "quote 'abc'",               , "'abc'",               'abc'
call row "quote ''",                  , "''",                  ''
call row "quote 'AZaz09'",            , "'AZaz09'",            'AZaz09'
call row "quote 'a.b*c'",             , "'a.b*c'",             'a\.b\*c'
call row "quote '!""#$%&''()*+,-./'", , "'!""#$%&''()*+,-./'", '\!\"\#\$\%\&\''\(\)\*\+\,\-\.\/'
call row "quote ':;<=>?@'",           , "':;<=>?@'",           '\:\;\<\=\>\?\@'
call row "quote '[\]^_`'",            , "'[\]^_`'",            '\[\\\]\^\_\`'
call row "quote '{|}~'",              , "'{|}~'",              '\{\|\}\~'
call row "quote 'a b'",               , "'a b'",               'a\ b'
call row "quote '090A0B0C0D'x",       , "'090A0B0C0D'x",       '\'tab'\'lf'\'||'0B'x'\'||'0C'x'\'||'0D'x
call row "quote nul",                 , "nul",                 '\x00'
call row "quote nul'12'",             , "nul'12'",             '\x0012'  /* \x reads two digits */
call row "quote 'a'nul||nul'b'",      , "'a'nul||nul'b'",      'a\x00\x00b'
call row "quote '01087F'x",           , "'01087F'x",           '01087F'x  /* other control characters */
call row "quote '80E4FF'x",           , "'80E4FF'x",           '80E4FF'x  /* bytes above 127 */
call row "quote ae'.'",               , "ae'.'",               ae'\.'
call row "quote '\E'",                , "'\E'",                '\\E'  /* no \Q...\E needed */
/* Bytes above 127 that PCRE2's extended mode skips as white space: the run
 * they stand in goes inside \Q...\E, whatever the backend. */
call row "quote 'a'||'85'x||'b'", , "'a'||'85'x||'b'", 'a\Q'||'85'x||'\Eb'
call row "quote 'E4C285E4'x'.'",  , "'E4C285E4'x'.'",  '\Q'||'E4C285E4'x||'\E\.'
call row "quote 'E280A8E280A7'x", , "'E280A8E280A7'x", '\Q'||'E280A8E280A7'x||'\E'  /* U+2028, then U+2027 */
call row "quote 'E280A7'x",       , "'E280A7'x",       'E280A7'x  /* U+2027 is no white space */

/* Every byte from 1 to 255 alone, behind a letter and before a digit (an
 * escape must not swallow it), in plain and extended mode.  Each must
 * compile and match exactly itself. */
do b = 1 to 255
  c = d2c(b)
  do flags = 1 to 2
    mode = word('plain x', flags)
    letters = left('x', flags - 1)
    call round_trip 'byte' d2x(b, 2) mode, c, letters
    call round_trip 'byte' d2x(b, 2) mode 'between', 'a'c'1', letters
  end
end

/* Whole strings: all 256 bytes in one, NUL bytes among others, and text
 * that quoting must keep apart from what follows.  text, compile letters */
r = 0
r = r + 1; text.r = xrange('00'x, 'FF'x); opt.r = 'x'
r = r + 1; text.r = xrange('00'x, 'FF'x); opt.r = ''
r = r + 1; text.r = xrange('00'x, 'FF'x); opt.r = 'ims'
r = r + 1; text.r = nul'a'nul'1'nul;      opt.r = 'x'
r = r + 1; text.r = nul||nul||nul;        opt.r = ''
r = r + 1; text.r = 'a # comment'lf'b';   opt.r = 'x'
r = r + 1; text.r = '(?x) [a]';           opt.r = ''
r = r + 1; text.r = '\Q(\E)';             opt.r = 'x'
r = r + 1; text.r = '$1 ${x} \1';         opt.r = 'x'
r = r + 1; text.r = 'ein '||ae||'pfel?';  opt.r = 'x8'
r = r + 1; text.r = ae'#'ae' 'ae;         opt.r = 'xi8'
/* Unicode white space that PCRE2 skips under x in UTF-8 mode. */
r = r + 1; text.r = 'a'||'C285E2808EE2808FE280A8E280A9'x||'b'; opt.r = 'x8'
do i = 1 to r
  call round_trip 'string' i, text.i, opt.i
end

/* Under a locale's tables (E4 is a letter there) and caselessly. */
call check 'locale', PCREInit('de_DE.ISO-8859-1'), 'de_DE.ISO-8859-1'
do b = 128 to 255
  call round_trip 'locale byte' d2x(b, 2), d2c(b), 'xi'
end
call round_trip 'locale all bytes', xrange('00'x, 'FF'x), 'xi'
call PCREInit

/* The quoted text is literal inside a larger pattern too. */
call check 'in a pattern', PCRECompile('RE', '/^'PCREQuote('a+b')'$/x'), '0'
call check 'in a pattern: literal', PCREExec('M', re, 'a+b'), '0'
call check 'in a pattern: not the meaning', PCREExec('M', re, 'aab'), '-1'

/* Results longer than 255 characters come back whole. */
call check 'long', PCREQuote(copies('.', 300)), copies('\.', 300)
call check 'long NULs', length(PCREQuote(copies(nul, 100000))), 400000
call check 'long plain', PCREQuote(copies('a', 70000)), copies('a', 70000)

/* Argument counts */
call raises 'no argument', "PCREQuote()", 40
call raises 'two arguments', "PCREQuote('a', 'b')", 40

exit done()

/* round_trip label, text, compile letters: '/'PCREQuote(text)'/'letters
 * compiles and matches the whole text from position 1. */
round_trip:
  parse arg trip_label, trip_text, trip_letters
  trip_rc = PCRECompile('TRIP', '/'PCREQuote(trip_text)'/'trip_letters)
  if \check(trip_label 'compiles', trip_rc, '0') then do
    say '   message: 'trip
    return
  end
  drop trip_m.
  call check trip_label 'matches', PCREExec('TRIP_M', trip, trip_text), '0'
  call check trip_label 'whole', trip_m.1 trip_m.2, 1 length(trip_text) + 1
  return
