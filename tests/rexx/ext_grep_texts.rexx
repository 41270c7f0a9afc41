/* PCREGrep and PCREGrepBlock with the letter t (extension): the texts of
 * each selected record's first match, below out.i as PCREMatch sets them
 * below its stem. */
call load_package
lf = '0a'x
ae = 'C3A4'x  /* a-umlaut in UTF-8 */
call check 'compile KV', PCRECompile('KV', '/(?<key>\w+)=(?<value>\d+)?/'), '0'
in.0 = 4; in.1 = 'a=1 b=2'; in.2 = 'nothing'; in.3 = 'xy= z'; in.4 = ae'=7'

/* grep_row label, call arguments after the handle, result, what
 * grep_texts shows: for each selected record, its number, the texts of
 * groups 0 to 2 and KEY and VALUE in brackets. */
call grep_row 'stem, t',              "'IN', , 't'",      '0', '1 [a=1] [a] [1] [a] [1] | 3 [xy=] [xy] [] [xy] []'
call grep_row 'stem, t and start',    "'IN', 3, 't'",     '0', '3 [xy=] [xy] [] [xy] []'
call grep_row 'stem, t and limit',    "'IN', , 't', 1",   '0', '1 [a=1] [a] [1] [a] [1]'
call grep_row 'stem, o and t: first match only', "'IN', , 'ot', 1", '0', '1 [a=1] [a] [1] [a] [1]'
call grep_row 'block, t',             "'k=5'lf'no'lf'j=6', , 't'", '0', '1 [k=5] [k] [5] [k] [5] | 3 [j=6] [j] [6] [j] [6]'
call check 'compile U', PCRECompile('U', '/(?<key>.)=(?<value>\d)/8'), '0'
call grep_row 'UTF-8 record',         "'IN', , 't'",      '0', '1 [a=1] [a] [1] [a] [1] | 4 ['ae'=7] ['ae'] [7] ['ae'] [7]', 'U'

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

grep_row:
  parse arg row_label, row_args, row_rc, row_texts, row_handle
  if row_handle == '' then row_handle = 'KV'
  drop o.
  row_call = "PCREGrep('O'," row_handle"," row_args")"
  if left(row_label, 5) == 'block' then row_call = "PCREGrepBlock('O'," row_handle"," row_args")"
  call check row_label, harness_try(row_call), 'no error, value' row_rc
  row_got = ''
  do row_i = 1 to o.0
    if row_i > 1 then row_got = row_got '|'
    row_got = row_got o.row_i.1 '['o.row_i.0.0'] ['o.row_i.0.1'] ['o.row_i.0.2'] ['o.row_i.key'] ['o.row_i.value']'
  end
  call check row_label 'texts', strip(row_got), row_texts
  return
