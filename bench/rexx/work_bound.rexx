/* work_bound.rexx ROW WORK: one row of the work bound's job (bench/
 * workbound.py) under the budget WORK ("DEFAULT" or a number, 0 for
 * none).  Says the function's value, the first word of PCRELastError()
 * ("-" for none) and the count of matches ("-" where none is set). */
parse arg row work .
call RxFuncAdd 'PCRELoad', 'TOLMABIN', 'PCRELoad'
call PCRELoad
call PCRELimit 'WORK', work
all = 0
times = 1
select
  when row = 'repeat' then do; p = '/(?:a{1000}){500}c/'; s = copies('a', 1048576); end
  when row = 'graphemes' then do; p = '/(?:\X{1000}){500}[cd]/8'; s = copies('a', 1048576); end
  when row = 'nested' then do; p = '/(a+)+b/'; s = copies('aaaaaaaaaaaaaaaaaaaacb', 47663); end
  when row = 'nested_comment' then do; p = '/(a+)+b(?#\G)/'; s = copies('aaaaaaaaaaaaaaaaaaaacb', 47663); end
  when row = 'html' then do
    /* One 1 MB line, 200 unclosed <br> among ordinary tags. */
    p = '/<(\w+)>.*?<\/\1>/'; all = 1
    chunk = '<div><p>Some text with <b>bold</b> words and <i>more</i>.</p><span>x</span></div>'
    piece = copies(chunk, 5242 % length(chunk)); s = ''
    do 200; s = s || piece || '<br>'; end
  end
  /* The rows of the fuzz targets: 20 calls of groups
   * of a* and (a)* on 201 bytes of a with one byte B8 and of a differential
   * pattern on 9 bytes, 2000 of a counted repeat on a dozen. */
  when row = 'fuzz_b8' then do; p = '/(a)*a*(a)*[bc]/'; s = copies('a', 100)'B8'x || copies('a', 100); times = 20; end
  when row = 'fuzz_empty' then do
    p = '/(?:(?:.*?|.*+(?<=\b.)|b?b??)+?)+?-+a{1,3}?|(?<!ab|ba)|(?=a\w)(?<=^a)/'; s = 'ab ba abb'; all = 1; times = 20
  end
  when row = 'fuzz_counted' then do; p = '/(?:\w{2,40}\s?){3}x/'; s = 'abc def ghij'; all = 1; times = 2000; end
end
call PCRECompile 'h', p
do times
  if all then rc = PCREExecAll('m', h, s)
  else rc = PCREExec('m', h, s)
end
e = word(PCRELastError() '-', 1)
n = '-'
if all & rc = 0 then n = m.0
say rc e n
