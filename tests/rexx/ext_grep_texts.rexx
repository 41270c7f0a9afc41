/* PCREGrep and PCREGrepBlock with the letter t (extension): the texts of
 * each selected record's first match, below out.i as PCREMatch sets them
 * below its stem. */
call load_package
call check 'compile KV', PCRECompile('KV', '/(?<key>\w+)=(?<value>\d+)?/'), '0'
in.0 = 4; in.1 = 'a=1 b=2'; in.2 = 'nothing'; in.3 = 'xy= z'; in.4 = ae'=7'

/* label, call, result, what records_shown gives: for each selected
 * record, its number, the texts of groups 0 to 2 and KEY and VALUE in
 * brackets. */
call table '@', 'drop o.', "records_shown('O')"
call row 'stem, t',                         , "PCREGrep('O', kv, 'IN', , 't')",     '0', '1 [a=1] [a] [1] [a] [1] | 3 [xy=] [xy] [] [xy] []'
call row 'stem, t and start',               , "PCREGrep('O', kv, 'IN', 3, 't')",    '0', '3 [xy=] [xy] [] [xy] []'
call row 'stem, t and limit',               , "PCREGrep('O', kv, 'IN', , 't', 1)",  '0', '1 [a=1] [a] [1] [a] [1]'
call row 'stem, o and t: first match only', , "PCREGrep('O', kv, 'IN', , 'ot', 1)", '0', '1 [a=1] [a] [1] [a] [1]'
call row 'block, t',                        , "PCREGrepBlock('O', kv, 'k=5'lf'no'lf'j=6', , 't')", '0', '1 [k=5] [k] [5] [k] [5] | 3 [j=6] [j] [6] [j] [6]'
call check 'compile U', PCRECompile('U', '/(?<key>.)=(?<value>\d)/8'), '0'
call row 'UTF-8 record', , "PCREGrep('O', u, 'IN', , 't')", '0', '1 [a=1] [a] [1] [a] [1] | 4 ['ae'=7] ['ae'] [7] ['ae'] [7]'

/* With t the positions and the other elements are as without it. */
drop o.
call check 'ft', PCREGrep('O', kv, 'IN', , 'ft'), '0'
call check 'ft: elements', o.0 o.1.1 o.1.2 o.1.4 o.1.5 o.1.6 o.2.1, '2 1 a=1 b=2 2 1 4 3'
call check 'ft: texts', o.1.0.0 o.1.key, 'a=1 a'
/* v selects records without a match: no texts.  c counts only. */
drop o.
call check 'vt', PCREGrep('O', kv, 'IN', , 'vt'), '0'
call check 'vt: no texts', o.0 o.1.1 symbol('O.1.0.0') symbol('O.1.KEY'), '2 2 LIT LIT'  /* nothing, and a-umlaut, no \w */
drop o.
call check 'ct', PCREGrep('O', kv, 'IN', , 'ct'), '0'
call check 'ct: count alone', o.0 symbol('O.1.1') symbol('O.1.0.0'), '2 LIT LIT'
drop o.
call check 't, none selected', PCREGrepBlock('O', kv, 'none', , 't'), '-1'
call check 't, none selected: stem', o.0 symbol('O.1.0.0'), '0 LIT'
call check 't is no letter of PCREExec', PCREExec('M', kv, 'a=1', , 't'), '1'
exit done()

records_shown:
  ts_stem = arg(1)
  ts_out = ''
  do ts_i = 1 to value(ts_stem'.0')
    if ts_i > 1 then ts_out = ts_out '|'
    ts_at = ts_stem'.'ts_i'.'
    ts_out = ts_out value(ts_at'1') '['value(ts_at'0.0')'] ['value(ts_at'0.1')'] ['value(ts_at'0.2')']',
      '['value(ts_at'KEY')'] ['value(ts_at'VALUE')']'
  end
  return strip(ts_out)
