/* Every element the package's stem writer sets, compared with what a plain
 * REXX loop gives for the same names: the positions from one PCREExec per
 * match, the texts from SUBSTR.  The calls set thousands of elements, so
 * every batch boundary, long and short element names and named tails are
 * crossed; each row also checks that nothing is set past the last
 * element.  Both backends give the same answers here. */
call load_package

/* Subjects: n units of a shape the patterns below match once each, with
 * separators that no pattern matches. */
n = 1500
kv = ''
do i = 1 to n; kv = kv || 'k'i'=v'i%7' '; end
lines = ''
do i = 1 to n; lines = lines || 'line' i 'k'i'=v'i%3 || lf; end

/* writer_row label, pattern, function, stem name, letters.  The function
 * is one of execall, match, grep, block; the subject is KV for execall and
 * match, the records (or the block) of LINES otherwise. */
call writer_row 'ExecAll, one group',        '/k(\d+)=/',                   'execall', 'O',              ''
call writer_row 'ExecAll, unset groups',     '/k(\d+)(x)?=(v)(\d)?/',       'execall', 'O',              ''
call writer_row 'ExecAll t, named groups',   '/(?<key>k\d+)=(?<val>v\d+)/', 'execall', 'o',              't'
call writer_row 'ExecAll t, ten names',      named_pattern(10),             'execall', 'O',              't'
call writer_row 'ExecAll t, long stem name', '/(k)(\d+)=(?<v>v\d+)/',       'execall', copies('S', 200), 't'
call writer_row 'Match t, ten names',        named_pattern(10),             'match',   'M',              ''
call writer_row 'Grep o t',                  '/(?<key>k\d+)=(v)(\d+)?/',    'grep',    'G',              'ot'
call writer_row 'Grep f',                    '/\d+/',                       'grep',    'G',              'f'
call writer_row 'GrepBlock o t',             '/(?<key>k\d+)=(v)(\d+)?/',    'block',   'B',              'ot'
call writer_row 'GrepBlock, long stem name', '/=v1/',                       'block',   copies('b', 240), 'o'

/* split_row label, pattern: PCRESplit's pieces against SUBSTR between the
 * matches that PCREExec finds. */
call split_row 'Split on blanks', '/ /'
call split_row 'Split on keys',   '/k\d+=/'

/* PCRENames of a pattern with many names, against the names written. */
call names_row 'Names, forty', 40

/* Former bugs. */
/* The elements of one stem set through the variable pool went quadratic
 * on Regina 3.6 (40 s for 4,000 matches of 8 groups); the fix follows each
 * set by a fetch, which must change no value: an element set to the empty
 * string stays empty, not dropped or given its name. */
call PCRECompile 'E', '/(x)?(y)/'
call check 'fetch keeps empty texts', PCREExecAll('E8', e, 'y y', , 't'), '0'
call check 'fetch keeps empty texts, value', symbol('E8.2.0.1') e8.2.0.1 e8.2.0.2, 'VAR  y'
exit done()

named_pattern:
  procedure
  pattern = '/'
  do g = 1 to arg(1); pattern = pattern'(?<n'g'>)'; end
  return pattern'(?<key>k\d+)=(?<val>v\d+)/'

/* The reference of one match: R.0 and R.1 .. the positions of the match of
 * handle H in SUBJECT from START, from PCREExec. */
reference:
  parse arg ref_subject, ref_start
  drop r.
  return PCREExec('R', h, ref_subject, ref_start)

/* check_positions label, stem: the positions in R against the stem's,
 * and nothing set past them. */
check_positions:
  parse arg cp_label, cp_stem
  cp_ok = check(cp_label 'count', value(cp_stem'.0'), r.0)
  do cp_j = 1 to r.0 while cp_ok
    cp_ok = check(cp_label 'position' cp_j, value(cp_stem'.'cp_j), r.cp_j)
  end
  cp_next = r.0 + 1
  return cp_ok & check(cp_label 'nothing past', symbol(cp_stem'.'cp_next), 'LIT')

/* check_texts label, stem, subject: the texts of the match in R (stem.0.g
 * for every group of the pattern, empty for an unset one) and its named
 * tails, against SUBSTR of the subject. */
check_texts:
  parse arg ct_label, ct_stem, ct_subject
  ct_ok = 1
  do ct_g = 0 to groups while ct_ok
    ct_ok = check(ct_label 'text' ct_g, value(ct_stem'.0.'ct_g), group_text(ct_g, ct_subject))
  end
  ct_next = groups + 1
  ct_ok = ct_ok & check(ct_label 'no text past', symbol(ct_stem'.0.'ct_next), 'LIT')
  do ct_k = 1 to names.0 while ct_ok
    parse var names.ct_k ct_number ct_name
    ct_ok = check(ct_label 'name' ct_name, value(ct_stem'.'ct_name), group_text(ct_number, ct_subject))
  end
  return ct_ok

group_text:
  gt_a = 2 * arg(1) + 1; gt_b = gt_a + 1
  if gt_a > r.0 then return ''
  if r.gt_a = 0 then return ''
  return substr(arg(2), r.gt_a, r.gt_b - r.gt_a)

/* The groups (counted in the pattern, whose groups are all plain or named)
 * and the names of handle H. */
layout:
  groups = countstr('(', arg(1)) - countstr('(?:', arg(1))
  call PCRENames 'NAMES', h
  return

writer_row:
  parse arg label, pattern, function, stem, letters
  if PCRECompile('H', pattern) <> '0' then return check(label 'compile', h, 'a handle')
  call layout pattern
  texts = pos('t', letters) > 0 | function == 'match'
  call value stem'.', 'stale'
  select
    when function == 'execall' then do
      if \check(label, PCREExecAll(stem, h, kv, , letters), '0') then return
      at = 1; i = 0
      do forever
        if reference(kv, at) <> '0' then leave
        i = i + 1
        if \check_positions(label 'match' i, stem'.'i) then return
        if texts then if \check_texts(label 'match' i, stem'.'i, kv) then return
        at = r.2
      end
      call check label 'matches', value(stem'.0'), i
      next = i + 1
      call check label 'nothing past the last match', symbol(stem'.'next'.0'), 'LIT'
    end
    when function == 'match' then do
      at = 1; i = 0
      do while reference(kv, at) == '0'
        i = i + 1
        if \check(label i, PCREMatch(stem, h, kv, at), '0') then return
        if \check_positions(label 'match' i, stem) then return
        if \check_texts(label 'match' i, stem, kv) then return
        at = r.2
      end
    end
    otherwise do
      drop in.
      block = function == 'block'
      i = 0; selected = 0; rest = lines; at = 1
      do while rest <> ''
        parse var rest record (lf) rest
        i = i + 1; in.i = record
      end
      in.0 = i
      if block then call check label, PCREGrepBlock(stem, h, lines, , letters), '0'
      else call check label, PCREGrep(stem, h, 'IN', , letters), '0'
      at = 1
      do i = 1 to in.0
        record = in.i
        if reference(record, 1) == '0' then do
          selected = selected + 1
          k = stem'.'selected
          if \check(label 'record' selected, value(k'.1') value(k'.2'), i record) then return
          if block then if \check(label 'block position' selected, value(k'.3'), at) then return
          if texts then if \check_texts(label 'record' selected, k, record) then return
          /* The positions of the first match, or of every match. */
          want = ''; m = 0; from = 1
          do while reference(record, from) == '0'
            want = want r.1 r.2; m = m + 2
            if pos('o', letters) = 0 then leave
            from = r.2
          end
          call reference record, 1
          got = ''
          do j = 5 to 4 + value(k'.4'); got = got value(k'.'j); end
          if \check(label 'positions' selected, value(k'.4') || got, m || want) then return
        end
        at = at + length(record) + 1
      end
      call check label 'selected', value(stem'.0'), selected
      next = selected + 1
      call check label 'nothing past the last record', symbol(stem'.'next'.1'), 'LIT'
    end
  end
  return

split_row:
  parse arg label, pattern
  call PCRECompile 'H', pattern
  call check label, PCRESplit('P', h, kv), '0'
  at = 1; i = 0; from = 1
  do while reference(kv, at) == '0'
    i = i + 1
    if \check(label 'piece' i, p.i, substr(kv, from, r.1 - from)) then return
    from = r.2; at = r.2
  end
  i = i + 1
  call check label 'last piece', p.i, substr(kv, from)
  call check label 'pieces', p.0, i
  return

names_row:
  parse arg label, count
  pattern = '/'
  do g = 1 to count; pattern = pattern'(?<name'g'>x)'; end
  call PCRECompile 'H', pattern'/'
  call check label, PCRENames('N', h), '0'
  call check label 'count', n.0, count
  do g = 1 to count
    if \check(label g, n.g, g 'name'g) then return
  end
  next = count + 1
  call check label 'nothing past', symbol('N.'next), 'LIT'
  return
