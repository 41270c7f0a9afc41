/* PCRELimit (extension): the calling thread's match, depth, heap and work
 * limits, read, set, refused and brought back to their defaults, and the
 * limits at their edges. */
call load_package

/* limit_row label, arguments, value (the answer of the call): every name,
 * in any case, read and set; the value read back after a set. */
call limit_row 'default MATCH',          "'MATCH'",               '10000000'
call limit_row 'default DEPTH',          "'DEPTH'",               '10000000'
call limit_row 'default HEAP (KiB)',     "'HEAP'",                '65536'
call limit_row 'default WORK',           "'WORK'",                '40000000'
call limit_row 'any case',               "'mAtCh'",               '10000000'
call limit_row 'blanks around the name', "' work '",              '40000000'
call limit_row 'set MATCH',              "'MATCH', 123",          '0'
call limit_row 'read back',              "'match'",               '123'
call limit_row 'DEFAULT in any case',    "'MATCH', 'Default'",    '0'
call limit_row 'default again',          "'MATCH'",               '10000000'
call limit_row 'largest value',          "'DEPTH', 4294967295",   '0'
call limit_row 'largest value read back', "'DEPTH'",              '4294967295'
call limit_row 'blanks around the value', "'DEPTH', ' 77 '",      '0'
call limit_row 'read back 77',           "'DEPTH'",               '77'
call limit_row 'WORK 0: no bound',       "'WORK', 0",             '0'
call limit_row 'WORK 0 read back',       "'WORK'",                '0'
call limit_row 'MATCH 0 refused',        "'MATCH', 0",            '7'
call limit_row 'DEPTH 0 refused',        "'DEPTH', 0",            '7'
call limit_row 'HEAP 0 refused',         "'HEAP', 0",             '7'
call limit_row 'past 32 bits',           "'MATCH', 4294967296",   '7'
call limit_row 'negative',               "'MATCH', -5",           '7'
call limit_row 'sign',                   "'MATCH', '+5'",         '7'
call limit_row 'not whole',              "'MATCH', 1.5",          '7'
call limit_row 'empty value',            "'MATCH', ''",           '7'
call limit_row 'words',                  "'MATCH', 'lots'",       '7'
call limit_row 'refusals changed nothing', "'MATCH'",             '10000000'
call limit_row 'omitted value reads',    "'HEAP', ",              '65536'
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
call edge_row 'MATCH one short',       'MATCH', by_backend(15, 14), '/(a|b)*c/', 'ababc', 1, 'A', '-1', 'MATCHLIMIT'
call edge_row 'MATCH just passes',     'MATCH', by_backend(16, 15), '/(a|b)*c/', 'ababc', 1, 'A', '0', '-'
call edge_row 'MATCH default',         'MATCH', 'DEFAULT', '/(a|b)*c/', 'ababc', 1, 'A', '0', '-'
call edge_row 'DEPTH smallest',        'DEPTH', 1,  '/(a|b)*c/', 'ababc', 1, 'A', '-1', 'DEPTHLIMIT'
call edge_row 'DEPTH one short',       'DEPTH', by_backend(10, 11), '/(a|b)*c/', 'ababc', 1, 'A', '-1', 'DEPTHLIMIT'
call edge_row 'DEPTH just passes',     'DEPTH', by_backend(11, 12), '/(a|b)*c/', 'ababc', 1, 'A', '0', '-'
call edge_row 'DEPTH default',         'DEPTH', 'DEFAULT', '/(a|b)*c/', 'ababc', 1, 'A', '0', '-'
/* PCRE 8's interpreter recurses on the machine stack and has no heap
 * limit: the stack's bound answers there. */
call edge_row 'HEAP smallest',         'HEAP', 1, '/(a|b)*c/', copies('ab', 5000)'xc', 1, 'A', '-1', by_backend('DEPTHLIMIT', 'HEAPLIMIT')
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
call PCRELimit 'WORK', 'DEFAULT'

/* The limits are the calling thread's and stay from call to call until
 * set again. */
call PCRELimit 'MATCH', 1
call PCRECompile 'h', '/(a|b)*c/'
call check 'kept for the next call', PCREExec('M', h, 'ababc', , 'A') (PCRELastError() <> ''), '-1 1'
call PCRELimit 'MATCH', 'DEFAULT'
call check 'back to the default', PCREExec('M', h, 'ababc', , 'A'), '0'
exit done()

limit_row:
  parse arg row_label, row_args, row_value
  call check row_label, harness_try('PCRELimit('row_args')'), 'no error, value' row_value
  return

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
