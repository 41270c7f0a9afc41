/* PCRETally (extension): counts by the texts of named groups and sums of
 * them over the lines of a block, added to a stem call after call. */
call load_package
call check 'compile LOG', PCRECompile('LOG', '/^(?<m>[A-Z]+)? ?(?<s>\d+) (?<n>\d+|-)$/'), '0'
text = 'GET 200 10'lf'PUT 404 -'lf'junk'lf'GET 200 5'lf'301 7'crlf'GET 3'

/* label, call arguments after the stem and handle, result, the tally as
 * tally_shown gives it: t.0, t.0.1, t.0.2, then for each of M and S the
 * number of texts t.NAME.0 and each text=count (t.NAME.j.1 and
 * t.NAME.j.2) in the order listed, then t.N (the sum), '-' for an unset
 * element.  T is dropped before each call. */
call table "PCRETally('T', log, @)", 'drop t.', "tally_shown('T', 'M S', 'N')"
call row 'counts and a sum', ,          "text, , , , 'm s', 'n'",   '0', '4 6 49 | M 2 GET=2 PUT=1 | S 3 200=2 404=1 301=1 | N 22'
call row 'p holds the last line', ,     "text, , 'p', , 'm s', 'n'", '0', '4 5 44 | M 2 GET=2 PUT=1 | S 3 200=2 404=1 301=1 | N 22'
call row 'counted omitted: all not summed', , "text, , , , , 'n'",    '0', '4 6 49 | M 2 GET=2 PUT=1 | S 3 200=2 404=1 301=1 | N 22'
call row 'counted omitted, none summed', ,    "text",                 '0', '4 6 49 | M 2 GET=2 PUT=1 | S 3 200=2 404=1 301=1 | N -'
call row 'names in any case, repeated', ,     "text, , , , 'M m S', 'N n'", '0', '4 6 49 | M 2 GET=2 PUT=1 | S 3 200=2 404=1 301=1 | N 22'
call row 'only one counted', ,                "text, , , , 's', 'n'", '0', '4 6 49 | M - | S 3 200=2 404=1 301=1 | N 22'
call row 'start: from byte 12', ,             "text, 12, , , 'm s', 'n'", '0', '3 5 49 | M 2 PUT=1 GET=1 | S 3 404=1 200=1 301=1 | N 12'
call row 'limit 1', ,                         "text, , , 1, 'm s', 'n'", '0', '1 1 12 | M 1 GET=1 | S 1 200=1 | N 10'
call row 'r: a CR stays in the line', ,       "text, , 'r', , 'm s', 'n'", '0', '3 6 49 | M 2 GET=2 PUT=1 | S 2 200=2 404=1 | N 15'
call row 'nothing matches', ,                 "'x'lf'y', , , , 'm s', 'n'", '0', '0 2 4 | M 0 | S 0 | N 0'
call row 'empty block', ,                     "'', , , , 'm s', 'n'", '0', '0 0 1 | M 0 | S 0 | N 0'
call row 'omitted block', ,                     ", , , , 'm s', 'n'", '0', '0 0 1 | M 0 | S 0 | N 0'
call row 'a name the pattern lacks', ,        "text, , , , 'm x'",   '8', '- - - | M - | S - | N -'
call row 'a summed name it lacks', ,          "text, , , , , 'size'", '8', '- - - | M - | S - | N -'
call row 'v is no letter of it', ,            "text, , 'v'",         '1', '- - - | M - | S - | N -'
call row 'c is no letter of it', ,            "text, , 'c'",         '1', '- - - | M - | S - | N -'
call row 'bad start', ,                       "text, 0",             '6', '- - - | M - | S - | N -'
call row 'bad limit', ,                       "text, , , 0",         '7', '- - - | M - | S - | N -'
call raises 'nine arguments', "PCRETally('T', log, text, , , , 'm', 'n', 'x')", 40
call check 'no stem name', PCRETally('', log, text), '3'
call check 'a stem no program can read', PCRETally('1X', log, 'GET 1 2'), '100'
call check 'a bad handle', PCRETally('T', 'PCRE[', 'GET 1 2'), '5'

/* One group counted and summed both. */
drop t.
call check 'counted and summed', PCRETally('T', log, text, , , , 'n', 'n') t.n.0 t.n.2.1 t.n.2.2 t.n, '0 4 - 1 22'

/* Calls add to the tally: the counts, the list of texts (a new one goes at
 * its end), the lines and the sum; t.0.1 and t.0.2 are the last call's. */
drop t.
call check 'first block', PCRETally('T', log, 'GET 200 1'lf'POST 200 2'lf, , , , 'm s', 'n'), '0'
call check 'second block', PCRETally('T', log, 'HEAD 500 3'lf'GET 500 -'lf'GET', , 'p', , 'm s', 'n'), '0'
call check 'the sum of both', tally_shown('T', 'M S', 'N'), '4 2 22 | M 3 GET=2 POST=1 HEAD=1 | S 2 200=2 500=2 | N 6'
/* A program reads them as compound variables. */
j = 3
call check 'read as REXX reads them', t.m.0 t.m.j.1 t.m.j.2 t.s.0 t.s.2.1 t.s.2.2 t.0, '3 HEAD 1 2 500 2 4'

/* Texts are taken as they are: lower case, blanks, full stops, UTF-8, the
 * empty text of a group that took part; an unset group is not counted.
 * Under (?J) the first group of the name that is set. */
call check 'compile KV', PCRECompile('KV', '/^(?J)(?:(?<k>[^=]*)=|(?<k>[^:]*):)(?<v>\d+)?/8'), '0'
drop t.
call check 'any text', PCRETally('T', kv, 'a b=1'lf'x.y:2'lf'=3'lf || ae'=x'lf'a b:'lf'-/:', , , , 'k', 'v'), '0'
call check 'any text: tally', tally_shown('T', 'K', 'V'), '6 6 29 | K 5 a b=2 x.y=1 =1 'ae'=1 -/=1 | V 6'
call check 'any text: the empty one', '['t.k.3.1']' t.k.3.2, '[] 1'

/* Sums past what 64 bits hold, and texts of more digits than one word. */
call check 'compile NUM', PCRECompile('NUM', '/(?<n>\d+)/'), '0'
big = copies(9, 18)
drop t.
call check 'sum past 64 bits', PCRETally('T', num, big lf big lf big lf copies(1, 25), , , , , 'n') t.n,,
  '0 1111114111111111111111108'
call check 'added to a sum of 25 digits', PCRETally('T', num, '2'lf, , , , , 'n') t.n, '0 1111114111111111111111110'
call check 'leading zeros', PCRETally('T', num, '007', , , , , 'n') t.n, '0 1111114111111111111111117'

/* The stem must hold a tally: a default value, or an element that is no
 * whole number, gives "9" and changes nothing. */
drop t.; t. = 0
call check 'a default value', PCRETally('T', log, 'GET 1 2'), '9'
call check 'a default value: nothing set', t.0.1 t.m.0 t.m.1.1, '0 0 0'
drop t.; t.0 = 'many'
call check 't.0 no number', PCRETally('T', log, 'GET 1 2'), '9'
call check 't.0 no number: nothing set', t.0 symbol('T.0.1'), 'many LIT'
drop t.; t.0 = ' 4 '; t.m.0 = 1; t.m.1.1 = 'GET'; t.m.1.2 = 'x'
call check 'a count no number', PCRETally('T', log, 'GET 1 2'), '9'
call check 'a count no number: nothing set', t.0 t.m.1.2 symbol('T.0.1'), ' 4  x LIT'
drop t.; t.m.0 = 2; t.m.1.1 = 'GET'
call check 'a listed text unset', PCRETally('T', log, 'GET 1 2'), '9'
drop t.; t.m.0 = 'two'
call check 'a number of texts no number', PCRETally('T', log, 'GET 1 2'), '9'
drop t.; t.m.0 = 1; t.m.1.1 = 'GET'
call check 'a count unset is 0', PCRETally('T', log, 'GET 1 2') t.m.0 t.m.1.2, '0 1 1'
drop t.; t.0 = ' 4 '; t.n = '1.5'
call check 'a sum no number', PCRETally('T', log, 'GET 1 2', , , , , 'n'), '9'
drop t.; t.0 = ' 4 '
call check 'blanks around a number', PCRETally('T', log, 'GET 1 2') t.0, '0 5'

/* "-2": a library error in any line changes nothing of the tally. */
call check 'compile A8', PCRECompile('A8', '/(?<a>a)/8'), '0'
drop t.
call check '-2: an earlier call', PCRETally('T', a8, 'a'lf'a'), '0'
call check '-2: bad UTF-8 in the second line', PCRETally('T', a8, 'a'lf'FF'x), '-2'
call check '-2: the tally as it was', tally_shown('T', 'A', ''), '2 2 4 | A 1 a=2'

/* Lines that match with the empty text: every empty line is tallied, not
 * only counted (PCREGrepBlock passes over a run of them in one step). */
call check 'compile E', PCRECompile('E', '/^(?<e>x?)/'), '0'
drop t.
call check 'empty lines', PCRETally('T', e, lf || lf || lf'x'lf || lf) tally_shown('T', 'E', ''), '0 5 5 7 | E 2 =4 x=1'

/* Former bugs. */
/* The counts were first kept as tally.NAME.text, set by direct name:
 * Regina refuses a tail with a blank, "-", "/" or a byte above 127, so
 * counting the sizes of an access log ("-" for none) gave "100". */
drop t.
call check 'a text no tail can hold', PCRETally('T', log, 'GET 200 -'lf'PUT 1 -'lf, , , , 'n') tally_shown('T', 'N', ''),,
  '0 2 2 19 | N 1 -=2'
exit done()

/* tally_shown stem, counted, summed: see the first table. */
tally_shown:
  ts_stem = arg(1)
  ts_out = ''
  do ts_tail = 1 to 3
    ts_name = ts_stem'.'word('0 0.1 0.2', ts_tail)
    if symbol(ts_name) == 'VAR' then ts_out = ts_out value(ts_name)
    else ts_out = ts_out '-'
  end
  do ts_w = 1 to words(arg(2))
    ts_field = ts_stem'.'word(arg(2), ts_w)
    ts_out = ts_out '|' word(arg(2), ts_w)
    if symbol(ts_field'.0') \== 'VAR' then do
      ts_out = ts_out '-'
      iterate
    end
    ts_out = ts_out value(ts_field'.0')
    do ts_i = 1 to value(ts_field'.0')
      ts_out = ts_out value(ts_field'.'ts_i'.1')'='value(ts_field'.'ts_i'.2')
    end
  end
  do ts_w = 1 to words(arg(3))
    ts_name = ts_stem'.'word(arg(3), ts_w)
    if symbol(ts_name) == 'VAR' then ts_out = ts_out '|' word(arg(3), ts_w) value(ts_name)
    else ts_out = ts_out '|' word(arg(3), ts_w) '-'
  end
  return strip(ts_out)
