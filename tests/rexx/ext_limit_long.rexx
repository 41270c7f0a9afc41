/* The work bound over 1 MB subjects: hostile searches end with the
 * library's answer or WORKLIMIT, and an ordinary search of a long line of
 * HTML gets the work it needs at the default.  Each row runs in a child
 * regina under timeout -s KILL (Regina ignores SIGTERM in a long external
 * call), so that a search that runs for minutes, as these did, fails the
 * row after `bound` seconds instead of holding the suite. */
call load_package
bound = 30

/* long_row label, row kind (what the child builds and calls), WORK
 * ("DEFAULT" or a number), the answer: the function's value, the first
 * word of PCRELastError() (- for "") and the count of matches (- where
 * the function sets none).  Every subject is 1 MB or a little more. */
call long_row 'a counted repeat of a counted group', 'repeat', 'DEFAULT', '-1 WORKLIMIT -'
call long_row '\X counted, [cd] after', 'graphemes_cd', 'DEFAULT', '-1 WORKLIMIT -'
call long_row '\X counted, c after', 'graphemes_c', 'DEFAULT', '-1 WORKLIMIT -'
call long_row 'one counted item: the library answers', 'item', 'DEFAULT', '-1 - -'
call long_row 'nested repeats', 'nested', 'DEFAULT', '-1 WORKLIMIT -'
call long_row 'nested repeats, \G in a comment', 'nested_comment', 'DEFAULT', '-1 WORKLIMIT -'
call long_row 'nested repeats, all matches', 'nested_all', 'DEFAULT', '-2 WORKLIMIT -'
/* One 1 MB line of HTML with 200 unclosed <br>: each <br> reads to the
 * end of the line for its </br>, some 100 million steps in all, beyond
 * 40 million but within the default budget of a MB; a budget set to a
 * number is that number, whatever the subject's length. */
call long_row 'HTML with unclosed tags', 'html', 'DEFAULT', '0 - 12800'
call long_row 'HTML with unclosed tags, WORK 0', 'html', 0, '0 - 12800'
call long_row 'HTML, a budget set to a number', 'html', 40000001, '-2 WORKLIMIT -'
exit done()

long_row:
  parse arg row_label, row_kind, row_work, row_answer
  row_child = './long_row_child.rexx'
  address system 'rm -f' row_child
  call lineout row_child, "parse arg kind work ."
  call lineout row_child, "call RxFuncAdd 'PCRELoad', 'TOLMABIN', 'PCRELoad'; call PCRELoad"
  call lineout row_child, "call PCRELimit 'WORK', work"
  call lineout row_child, "alls = 'nested_all html'"
  call lineout row_child, "select"
  call lineout row_child, "  when kind = 'repeat' then do; p = '/(?:a{1000}){500}c/'; s = copies('a', 1048576); end"
  call lineout row_child, "  when kind = 'graphemes_cd' then do; p = '/(?:\X{1000}){500}[cd]/8'; s = copies('a', 1048576); end"
  call lineout row_child, "  when kind = 'graphemes_c' then do; p = '/(?:\X{1000}){500}c/8'; s = copies('a', 1048576); end"
  call lineout row_child, "  when kind = 'item' then do; p = '/a{1000}c/'; s = copies('a', 1048576)'bc'; end"
  call lineout row_child, "  when kind = 'nested' | kind = 'nested_all' then do; p = '/(a+)+b/'; s = copies('aaaaaaaaaaaaaaaaaaaacb', 47663); end"
  call lineout row_child, "  when kind = 'nested_comment' then do; p = '/(a+)+b(?#\G)/'; s = copies('aaaaaaaaaaaaaaaaaaaacb', 47663); end"
  call lineout row_child, "  when kind = 'html' then do"
  call lineout row_child, "    p = '/<(\w+)>.*?<\/\1>/'"
  call lineout row_child, "    chunk = '<div><p>Some text with <b>bold</b> words and <i>more</i>.</p><span>x</span></div>'"
  call lineout row_child, "    piece = copies(chunk, 5242 % length(chunk)); s = ''"
  call lineout row_child, "    do 200; s = s || piece || '<br>'; end"
  call lineout row_child, "  end"
  call lineout row_child, "end"
  call lineout row_child, "call PCRECompile 'h', p"
  call lineout row_child, "if wordpos(kind, alls) > 0 then rc = PCREExecAll('m', h, s)"
  call lineout row_child, "else rc = PCREExec('m', h, s)"
  call lineout row_child, "e = word(PCRELastError() '-', 1); n = '-'"
  call lineout row_child, "if wordpos(kind, alls) > 0 & rc = 0 then n = m.0"
  call lineout row_child, "say rc e n"
  call lineout row_child
  drop row_out.
  row_out.0 = 0
  address system 'timeout -s KILL' bound 'regina' row_child row_kind row_work with output stem row_out.
  row_got = 'killed after' bound 's'
  if row_out.0 > 0 then row_got = row_out.1
  call check row_label, row_got, row_answer
  return
