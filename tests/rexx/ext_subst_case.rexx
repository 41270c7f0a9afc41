/* PCRESubst with the letter x (extension): case changes in the replacement,
 * \U \L \u \l \E as PCRE2's extended substitution and Perl write them. */
call load_package
a_umlaut = 'E4'x    /* a-umlaut in ISO-8859-1 */
a_umlaut_upper = 'C4'x  /* A-umlaut in ISO-8859-1 */

/* label, pattern argument, subject and replacement, result, value of OUT
 * afterwards: PCRESubst('OUT', S, subject, replacement, , 'x'), OUT
 * "untouched" before. */
call table "PCRESubst('OUT', s, @, , 'x')", "out = 'untouched'", 'out'
call row 'title case',              '/(\w)(\w*)/', "'hello big WORLD', '\u\L$0'", '0',  'Hello Big World'
call row '\L\u is \u\L',            '/\w+/',       "'hello WORLD', '\L\u$0'",     '0',  'Hello World'
call row 'upper then plain',        '/(\w)(\w*)/', "'ab cd', '\U$1\E$2'",         '0',  'Ab Cd'
call row 'lower',                   '/\w+/',       "'AbC', '\L$0'",               '0',  'abc'
call row 'upper of a literal',      '/b/',         "'abc', '\Ux$0y'",             '0',  'aXBYc'
call row 'no nesting',              '/x/',         "'x', '\Uaa\LBB\Ecc\E'",       '0',  'AAbbcc'
call row '\u on a non-letter',      '/\w+/',       "'ab', '\u1$0'",               '0',  '1ab'
call row '\u over an empty group',  '/(x?)(\w+)/', "'ab', '\u$1$2'",              '0',  'Ab'
call row '\l of the next only',     '/\w+/',       "'ABC', '\l$0'",               '0',  'aBC'
call row '\l inside \U',            '/\w+/',       "'abc', '\U\l$0'",             '0',  'aBC'
call row 'each match starts plain', '/\w/',        "'ab', '$0\U'",                '0',  'ab'
call row '\E without a change',     '/b/',         "'abc', '\E$0'",               '0',  'abc'
call row 'quoted backslash',        '/b/',         "'abc', '\\$0'",               '0',  'a\bc'
call row 'quoted dollar',           '/b/',         "'abc', '\$0'",                '0',  'a$0c'
call row 'quoted brace and dot',    '/b/',         "'abc', '\{\.'",               '0',  'a{.c'
call row 'named group',             '/(?<w>\w+)/', "'ab', '\U${w}'",              '0',  'AB'
call row 'no match',                '/z/',         "'abc', '\U$0'",               '-1', 'abc'
/* UTF-8 patterns: simple mappings of the two-byte Latin, Greek and
 * Cyrillic letters; sharp s and dotless i have no two-byte partner. */
call row 'UTF-8: a-umlaut',                       '/.+/8', "'a'ae'b', '\U$0'",            '0', 'A'||'C384'x||'B'
call row 'UTF-8: \u on a two-byte character',     '/.+/8', "ae'b', '\u$0'",               '0', 'C384'x'b'
call row 'UTF-8: y-diaeresis',                    '/.+/8', "'C3BF'x, '\U$0'",             '0', 'C5B8'x
call row 'UTF-8: Latin Extended-A',               '/.+/8', "'C485C48DC5BE'x, '\U$0'",     '0', 'C484C48CC5BD'x  /* a-ogonek c-caron z-caron */
call row 'UTF-8: Latin Extended-A lower',         '/.+/8', "'C484C48CC5BD'x, '\L$0'",     '0', 'C485C48DC5BE'x
call row 'UTF-8: Greek',                          '/.+/8', "'CEB1CEB2CF82'x, '\U$0'",     '0', 'CE91CE92CEA3'x  /* alpha beta final sigma */
call row 'UTF-8: Greek lower',                    '/.+/8', "'CE91CE92CEA3'x, '\L$0'",     '0', 'CEB1CEB2CF83'x
call row 'UTF-8: Cyrillic',                       '/.+/8', "'D0BFD180D0B8D191'x, '\U$0'", '0', 'D09FD0A0D098D081'x  /* p r i yo */
call row 'UTF-8: Cyrillic lower',                 '/.+/8', "'D09FD0A0D098D081'x, '\L$0'", '0', 'D0BFD180D0B8D191'x
call row 'UTF-8: sharp s kept',                   '/.+/8', "'C39F'x, '\U$0'",             '0', 'C39F'x  /* Perl writes SS */
call row 'UTF-8: dotless i and long s to ASCII',  '/.+/8', "'C4B1C5BF'x, '\U$0'",         '0', 'IS'
call row 'UTF-8: micro sign',                     '/.+/8', "'C2B5'x, '\U$0'",             '0', 'CE9C'x  /* capital mu */
call row 'UTF-8: Greek dialytika',                '/.+/8', "'CF8ACF8B'x, '\U$0'",         '0', 'CEAACEAB'x
call row 'UTF-8: Greek dialytika lower',          '/.+/8', "'CEAACEAB'x, '\L$0'",         '0', 'CF8ACF8B'x
call row 'UTF-8: three-byte characters kept',     '/.+/8', "'E282AC'x'a', '\U$0'",        '0', 'E282AC'x'A'  /* euro sign */
call row 'UTF-8 bytes without 8: kept',           '/.+/',  "'a'ae, '\U$0'",               '0', 'A'ae
call row 'built-in tables: bytes above 127 kept', '/.+/',  "a_umlaut'b', '\U$0'",         '0', a_umlaut'B'
/* Refused replacements: "8", before anything is matched. */
call row 'backslash at the end',  '/b/', "'abc', 'x\'",   '8', 'untouched'
call row 'unknown letter escape', '/b/', "'abc', '\n'",   '8', 'untouched'
call row 'digit escape',          '/b/', "'abc', '\1'",   '8', 'untouched'
call row 'refused with no match', '/z/', "'abc', '\q'",   '8', 'untouched'
call row 'missing group still 8', '/b/', "'abc', '\U$1'", '8', 'untouched'

/* Without x a backslash has no meaning, as before. */
call check 'compile P', PCRECompile('P', '/(\w)(\w*)/'), '0'
call check 'without x', PCRESubst('OUT', p, 'ab', '\u$1\E$2\'), '0'
call check 'without x: value', out, '\ua\Eb\'
call check 'x with A b e g', PCRESubst('OUT', p, 'ab cd', '\U$0', , 'Abegx'), '0'
call check 'x with A b e g: value', out, 'AB cd'
call check 'X is no letter', PCRESubst('OUT', p, 'ab', '$0', , 'X'), '1'
call check 'c is no letter here', PCRESubst('OUT', p, 'ab', '$0', , 'c'), '1'

/* The tables of a locale change bytes above 127 for a pattern compiled
 * under them. */
call check 'German locale', PCREInit('de_DE.ISO-8859-1'), 'de_DE.ISO-8859-1'
call check 'compile under German', PCRECompile('G', '/.+/'), '0'
call check 'German upper', PCRESubst('OUT', g, a_umlaut'b', '\U$0', , 'x'), '0'
call check 'German upper: value', out, a_umlaut_upper'B'
call check 'German lower', PCRESubst('OUT', g, a_umlaut_upper'B', '\L$0', , 'x'), '0'
call check 'German lower: value', out, a_umlaut'b'
call PCREInit

/* Every code point of the ranges the documentation names, one at a time,
 * against Perl's uc and lc of the single character.  Where Perl's answer
 * is more than one character the package writes the simple mapping, one
 * character; those code points are the rows below (code point in hex,
 * the package's \U, its \L), and Perl must give more than one character
 * for exactly them. */
several. = ''
call several 'DF', 'DF', 'DF'      /* sharp s: Perl SS */
call several '130', '130', '69'    /* dotted I: Perl i and a combining dot */
call several '149', '149', '149'   /* n after an apostrophe: Perl writes two */
call several '390', '390', '390'   /* iota, dialytika and tonos: three */
call several '3B0', '3B0', '3B0'   /* upsilon, dialytika and tonos: three */
perl_file = './case_perl.pl'
address system 'rm -f' perl_file
call lineout perl_file, 'use feature "unicode_strings";'
call lineout perl_file, 'for my $r ([0x80, 0x17F], [0x370, 0x3FF], [0x400, 0x45F]) {'
call lineout perl_file, '  for my $c ($r->[0] .. $r->[1]) {'
call lineout perl_file, '    my @u = map { sprintf "%X", ord } split //, uc chr $c;'
call lineout perl_file, '    my @l = map { sprintf "%X", ord } split //, lc chr $c;'
call lineout perl_file, '    printf "%X %s %s\n", $c, join(",", @u), join(",", @l);'
call lineout perl_file, '  }'
call lineout perl_file, '}'
call lineout perl_file
drop perl.
perl.0 = 0
address system 'perl' perl_file with output stem perl.
address system 'rm -f' perl_file
call check 'Perl lists every code point', perl.0, 256 + 144 + 96
call check 'compile U8', PCRECompile('U8', '/.+/8s'), '0'
wrong = ''
do i = 1 to perl.0
  parse var perl.i hex perl_upper perl_lower
  cp = x2d(hex)
  want_upper = utf8_of(perl_upper)
  want_lower = utf8_of(perl_lower)
  if several.hex \== '' then do
    if pos(',', perl_upper || perl_lower) = 0 then wrong = wrong hex'(Perl one character)'
    parse var several.hex want_upper want_lower
    want_upper = utf8_of(want_upper)
    want_lower = utf8_of(want_lower)
  end
  else if pos(',', perl_upper || perl_lower) > 0 then do
    wrong = wrong hex'(Perl several characters)'
    iterate
  end
  ch = utf8_of(hex)
  if PCRESubst('OUT', u8, ch, '\U$0', , 'x') \== '0' | out \== want_upper then wrong = wrong hex'(\U)'
  if PCRESubst('OUT', u8, ch, '\L$0', , 'x') \== '0' | out \== want_lower then wrong = wrong hex'(\L)'
end
call check 'every code point as Perl', strip(wrong), ''
exit done()

several:
  call value 'SEVERAL.'arg(1), arg(2) arg(3)
  return

/* The UTF-8 of code points given in hex and separated by commas. */
utf8_of: procedure
  parse arg list
  text = ''
  do while list \== ''
    parse var list hex ',' list
    cp = x2d(hex)
    if cp < 128 then text = text || d2c(cp)
    else if cp < 2048 then text = text || d2c(192 + cp % 64) || d2c(128 + cp // 64)
    else text = text || d2c(224 + cp % 4096) || d2c(128 + cp % 64 // 64) || d2c(128 + cp // 64)
  end
  return text

