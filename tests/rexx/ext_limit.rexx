/* PCRELimit (extension): the calling thread's match, depth, heap and work
 * limits, read, set, refused and brought back to their defaults, and the
 * limits at their edges. */
call load_package

/* label, arguments, value (the answer of the call): every name, in any
 * case, read and set; the value read back after a set. */
call table 'PCRELimit(@)'
call row 'default MATCH',            , "'MATCH'",             '10000000'
call row 'default DEPTH',            , "'DEPTH'",             '10000000'
call row 'default HEAP (KiB)',       , "'HEAP'",              '65536'
call row 'default WORK',             , "'WORK'",              '40000000'
call row 'any case',                 , "'mAtCh'",             '10000000'
call row 'blanks around the name',   , "' work '",            '40000000'
call row 'set MATCH',                , "'MATCH', 123",        '0'
call row 'read back',                , "'match'",             '123'
call row 'DEFAULT in any case',      , "'MATCH', 'Default'",  '0'
call row 'default again',            , "'MATCH'",             '10000000'
call row 'largest value',            , "'DEPTH', 4294967295", '0'
call row 'largest value read back',  , "'DEPTH'",             '4294967295'
call row 'blanks around the value',  , "'DEPTH', ' 77 '",     '0'
call row 'read back 77',             , "'DEPTH'",             '77'
call row 'WORK 0: no bound',         , "'WORK', 0",           '0'
call row 'WORK 0 read back',         , "'WORK'",              '0'
call row 'MATCH 0 refused',          , "'MATCH', 0",          '7'
call row 'DEPTH 0 refused',          , "'DEPTH', 0",          '7'
call row 'HEAP 0 refused',           , "'HEAP', 0",           '7'
call row 'past 32 bits',             , "'MATCH', 4294967296", '7'
call row 'negative',                 , "'MATCH', -5",         '7'
call row 'sign',                     , "'MATCH', '+5'",       '7'
call row 'not whole',                , "'MATCH', 1.5",        '7'
call row 'empty value',              , "'MATCH', ''",         '7'
call row 'words',                    , "'MATCH', 'lots'",     '7'
call row 'refusals changed nothing', , "'MATCH'",             '10000000'
call row 'omitted value reads',      , "'HEAP', ",            '65536'
call raises 'unknown name', "PCRELimit('STACK')", 40
call raises 'unknown name with a value', "PCRELimit('STACK', 5)", 40
call raises 'empty name', "PCRELimit('')", 40
call raises 'no argument', "PCRELimit()", 40
call raises 'three arguments', "PCRELimit('MATCH', 1, 2)", 40
call PCRELimit 'MATCH', 'DEFAULT'; call PCRELimit 'DEPTH', 'DEFAULT'
call PCRELimit 'HEAP', 'DEFAULT'; call PCRELimit 'WORK', 'DEFAULT'

/* edge_row label, limit name, value, pattern, subject, start, letters,
 * PCREExec's answer, first word of PCRELastError() afterwards (- for "").
 * /(a|b)*c/ anchored on ababc runs in the interpreter, where the limits
 * count as the library's manual says; the values that just pass and the
 * ones below them differ between the libraries. */
call edge_row 'MATCH smallest',        'MATCH', 1,  '/(a|b)*c/', 'ababc', 1, 'A', '-1', 'MATCHLIMIT'
call edge_row 'MATCH one short',       'MATCH', by_backend('pcre1', 15, 'pcre2', 14), '/(a|b)*c/', 'ababc', 1, 'A', '-1', 'MATCHLIMIT'
call edge_row 'MATCH just passes',     'MATCH', by_backend('pcre1', 16, 'pcre2', 15), '/(a|b)*c/', 'ababc', 1, 'A', '0', '-'
call edge_row 'MATCH default',         'MATCH', 'DEFAULT', '/(a|b)*c/', 'ababc', 1, 'A', '0', '-'
call edge_row 'DEPTH smallest',        'DEPTH', 1,  '/(a|b)*c/', 'ababc', 1, 'A', '-1', 'DEPTHLIMIT'
call edge_row 'DEPTH one short',       'DEPTH', by_backend('pcre1', 10, 'pcre2', 11), '/(a|b)*c/', 'ababc', 1, 'A', '-1', 'DEPTHLIMIT'
call edge_row 'DEPTH just passes',     'DEPTH', by_backend('pcre1', 11, 'pcre2', 12), '/(a|b)*c/', 'ababc', 1, 'A', '0', '-'
call edge_row 'DEPTH default',         'DEPTH', 'DEFAULT', '/(a|b)*c/', 'ababc', 1, 'A', '0', '-'
/* PCRE 8's interpreter recurses on the machine stack and has no heap
 * limit: the stack's bound answers there. */
call edge_row 'HEAP smallest',         'HEAP', 1, '/(a|b)*c/', copies('ab', 5000)'xc', 1, 'A', '-1', by_backend('pcre1', 'DEPTHLIMIT', 'pcre2', 'HEAPLIMIT')
call edge_row 'HEAP default',          'HEAP', 'DEFAULT', '/(a|b)*c/', copies('ab', 500)'c', 1, 'A', '0', '-'
/* The work budget: a start that needs more than the free steps (1000)
 * draws on it.  /(a+)+b/ needs about a million steps at each of the first
 * starts of 20 a's; 40 million is spent after a few of them. */
heavy = copies('aaaaaaaaaaaaaaaaaaaacb', 50)
call edge_row 'WORK default, spent',   'WORK', 'DEFAULT', '/(a+)+b/', heavy, 1, '', '-1', 'WORKLIMIT'
call edge_row 'WORK 0: no bound',      'WORK', 0, '/(a+)+b/', copies('aaaaaaaaaaaaacb', 3), 1, '', '-1', '-'
call edge_row 'WORK smallest',         'WORK', 1, '/(a+)+b/', 'aaaaaaaaaaaacb', 1, '', '-1', 'WORKLIMIT'
call edge_row 'WORK 1: free steps only', 'WORK', 1, '/(a+)+b/', 'aaaacaab', 1, '', '0', '-'
call edge_row 'WORK enough for one start', 'WORK', 10000000, '/(a+)+b/', 'aaaaaaaaaaaaaaaaaaaacb', 20, '', '-1', '-'
call edge_row 'WORK default, within',  'WORK', 'DEFAULT', '/(a+)+b/', 'aaaaaaaaaaaaaaaaaacab', 1, '', '0', '-'
/* A search that must not be taken apart: \G, a verb, an anchored pattern. */
call edge_row 'WORK with \G',          'WORK', 1, '/\G(a+)+b/', 'aaaaaaaaaaaaaab', 1, '', '0', '-'
call edge_row 'WORK with (*COMMIT)',   'WORK', 1, '/(a+)+(*COMMIT)b/', 'aaaaaaaaaaab', 1, '', '0', '-'
call edge_row 'WORK, anchored: one start', 'WORK', 1, '/(a+)+b/', 'aaaaaaaaaaaaaaaaacb', 1, 'A', '-1', 'WORKLIMIT'
/* Former bugs: a search the library finishes by itself lost its answer
 * with the bound on (CI's fuzz target found it: groups of a* and (a)* on
 * a's with one byte B8, each start needing more than the free steps; the
 * start-by-start search spent the budget on what the library's own search
 * does in 25 ms).  And the text of a pattern switched the bound off: \G in
 * a comment, a quoted run or an x-mode comment, and a verb; a pattern
 * anchored by its form was bounded by the match limit alone. */
b8 = copies('a', 100)'B8'x || copies('a', 100)
heavy3 = copies('aaaaaaaaaaaaaaaaaaaacb', 3)
call edge_row 'nested a* and (a)*: the library answers', 'WORK', 'DEFAULT', '/(a)*a*(a)*[bc]/', b8, 1, '', '-1', '-'
call edge_row 'nested a* and (a)*: a match after them', 'WORK', 'DEFAULT', '/(a)*a*(a)*[bc]/', b8'c', 1, '', '0', '-'
call edge_row '\G in a comment: bounded',   'WORK', 1, '/(a+)+b(?#\G)/', heavy3, 1, '', '-1', 'WORKLIMIT'
call edge_row '\G quoted: bounded',         'WORK', 1, '/\Q\G\E|(a+)+b/', heavy3, 1, '', '-1', 'WORKLIMIT'
call edge_row '\G in an x comment: bounded', 'WORK', 1, '/(a+)+b # \G/x', heavy3, 1, '', '-1', 'WORKLIMIT'
call edge_row 'a verb: bounded',            'WORK', 1, '/(a+)+b(*THEN)/', heavy3, 1, '', '-1', 'WORKLIMIT'
call edge_row 'a verb, cheap: the answer',  'WORK', 1, '/(a+)+b(*THEN)/', 'aaaacaab', 1, '', '0', '-'
call edge_row 'anchored by its form: bounded', 'WORK', 1, '/^(a+)+b/', heavy3, 1, '', '-1', 'WORKLIMIT'
call edge_row 'anchored by its form, within', 'WORK', 'DEFAULT', '/^(a+)+b/', 'aaaaaaaaaaaaaaaaaab', 1, '', '0', '-'
/* Former bug: a step that compares a hundred characters counted as one,
 * so that counted repeats ran without bound (tests/rexx/ext_limit_long.rexx
 * has them over 1 MB).  A step now weighs the counts of its repeats:
 * /(?:a{100}){50}c/ needs some 50 to 100 steps at every start of 20,000
 * a's before bc (the c keeps the library's search for it from answering
 * at once), each comparing up to 100 characters, which a budget of
 * 100,000 does not pay for; without the bound, or with a match near, the
 * library answers. */
a20k = copies('a', 20000)'bc'
call edge_row 'counted repeats weigh their counts', 'WORK', 100000, '/(?:a{100}){50}c/', a20k, 1, '', '-1', 'WORKLIMIT'
call edge_row 'counted repeats, WORK 0', 'WORK', 0, '/(?:a{100}){50}c/', a20k, 1, '', '-1', '-'
call edge_row 'counted repeats, a match', 'WORK', 100000, '/(?:a{100}){50}c/', copies('a', 5000)'c', 1, '', '0', '-'
call edge_row 'one counted item, its answer', 'WORK', 'DEFAULT', '/a{1000}c/', a20k, 1, '', '-1', '-'
/* On a short subject a step compares no more than the subject holds, and
 * small counts weigh one: a search that needs millions of steps at its
 * first start of 7 bytes gives the library's answer (the differential
 * fuzz found a weight of 2 halving the share of each start). */
/* Former bug (the differential fuzz): a pattern's own (*LIMIT_MATCH=n)
 * below the match limit read as a start that needs more steps, which the
 * budget then paid for until it was spent: WORKLIMIT where the library
 * answers MATCHLIMIT (a budget of 10 million spent in four tries). */
call edge_row 'the pattern''s own match limit', 'WORK', 10000000, '/(*LIMIT_MATCH=5000)(a+)+b/', heavy3, 1, '', '-1', 'MATCHLIMIT'
call edge_row 'small counts on a short subject', 'WORK', 'DEFAULT', '/.*?(?>(.?.?.{0,2}|.?.?b?)+^)/ims', 'bb baaa', 1, '', '0', '-'
call PCRELimit 'WORK', 'DEFAULT'

/* The work bound changes no answer: searches in which some starts need
 * more than the free steps, so that they are taken apart start by start,
 * give what they give without the bound (WORK 0): every match of
 * PCREExecAll with its groups, and PCRESubst's text and count.  The rows
 * reach what a start-by-start search must keep: lookbehind before the
 * start, line starts, \b, UTF-8 characters of two bytes, \r\n as one
 * newline, empty matches, a start given, matches after heavy starts.
 * same_row label, pattern, subject, start, first word of PCRELastError()
 * with a budget of 1 (- for "", WORKLIMIT when omitted: taken apart). */
ab = copies('ab', 700)
aeb = copies(ae'b', 700)
call same_row 'heavy starts, match at the end', '/(a|b)*c/',        ab'xabc', 1
call same_row 'several matches between',         '/(a|b)*c/',        ab'c'ab'xbc'ab, 1
call same_row 'lookbehind before the start',     '/(?<=x)(a|b)*c/',  'x'ab'dx'ab'c', 2
call same_row 'line starts',                     '/^(a|b)*c$/m',     ab||lf||ab'c'||lf||'abc', 1
call same_row 'word boundary',                   '/\b(a|b)*c/',      ab' 'ab'c abc', 1
call same_row 'UTF-8: no start inside a character', '/(\x{e4}|b)*c/8', aeb'x'ae'bc'aeb'c', 1
call same_row 'CRLF newline, pattern names neither', '/(*CRLF)^(a|b)*c$|^$/m', ab||cr||lf||cr||lf||ab'c'||cr||lf, 1
call same_row 'empty matches after heavy starts', '/(a|b)*(?=c)|x*/',  ab'xx'ab'c', 1
call same_row 'a start given',                    '/(a|b)*c/',        ab'd'ab'c', 300
call same_row 'anchored pattern: not taken apart', '/(a|b)*c/A',      ab'c', 1, '-'
call same_row 'groups of a match after heavy starts', '/((a)|(b))*c(d)?/', ab'xabcd', 1
call same_row '\G in a comment is no \G',        '/(a|b)*c(?#\G)/', ab'xabc', 1
/* Former bug (the differential fuzz): on 12 bytes the first start needs 3
 * to 10 million steps on the JIT, more than 40 million shared among 13
 * starts, and more than the match limit in the interpreter that the
 * start-by-start search uses, so that the bound answered MATCHLIMIT where
 * the library alone finds the match.  A call of at most 16 bytes has at
 * least what the library's own search costs. */
/* PCRE2 10.46's own search (Debian 13) needs more than the default match
 * limit here, where 10.42 and PCRE 8 need less: the row runs at ten times
 * it, at which the former bug still answered "-2". */
call PCRELimit 'MATCH', 100000000
call same_row 'a short subject: the library''s own search', '/(.*?(?:(?:){2}|(?:|aa))(?:(?=a*?a*?.++)))*?$[ac]?+/ims', 'b'copies('a', 11), 1
call PCRELimit 'MATCH', 'DEFAULT'

/* The limits are the calling thread's and stay from call to call until
 * set again. */
call PCRELimit 'MATCH', 1
call PCRECompile 'h', '/(a|b)*c/'
call check 'kept for the next call', PCREExec('M', h, 'ababc', , 'A') (PCRELastError() <> ''), '-1 1'
call PCRELimit 'MATCH', 'DEFAULT'
call check 'back to the default', PCREExec('M', h, 'ababc', , 'A'), '0'
exit done()

edge_row:
  parse arg row_label, row_name, row_value, row_pattern, row_subject, row_start, row_letters, row_rc, row_word
  if \check(row_label 'set', PCRELimit(row_name, row_value), '0') then return
  if \check(row_label 'compiles', PCRECompile('ROW_H', row_pattern), '0') then return
  row_got = PCREExec('ROW_M', row_h, row_subject, row_start, row_letters)
  row_error = PCRELastError()
  if row_error == '' then row_error = '-'
  call check row_label, row_got word(row_error, 1), row_rc row_word
  call PCRELimit row_name, 'DEFAULT'
  return

same_row:
  parse arg row_label, row_pattern, row_subject, row_start, row_apart
  if row_apart == '' then row_apart = 'WORKLIMIT'
  if \check(row_label 'compiles', PCRECompile('ROW_H', row_pattern), '0') then return
  row_answers = ''
  do row_k = 1 to 2
    call PCRELimit 'WORK', word('DEFAULT 0', row_k)
    row_rc = PCREExecAll('ROW_M', row_h, row_subject, row_start)
    row_text = row_rc PCRELastError()
    if row_rc = 0 then do row_i = 1 to row_m.0
      row_text = row_text '|'
      do row_j = 1 to row_m.row_i.0
        row_text = row_text row_m.row_i.row_j
      end
    end
    row_rc = PCRESubst('ROW_OUT', row_h, row_subject, '<$0>', row_start, , , 'ROW_N')
    row_answers = row_answers || '0a'x || row_text '/' row_rc row_n c2x(row_out)
  end
  /* With a budget of 1 step the first start that needs more than the
   * free steps spends it: the row reaches the start-by-start search. */
  call PCRELimit 'WORK', 1
  call PCREExecAll 'ROW_M', row_h, row_subject, row_start
  row_reached = word(PCRELastError() '-', 1)
  call PCRELimit 'WORK', 'DEFAULT'
  parse var row_answers '0a'x row_bounded '0a'x row_unbounded
  call check row_label, row_bounded, row_unbounded
  call check row_label 'finds', word(row_bounded, 1), '0'
  call check row_label 'taken apart', row_reached, row_apart
  return
