/* generate.rexx COUNT FILE: writes COUNT lines of log-like text to FILE,
 * the same bytes on every run and machine (a fixed linear congruential
 * sequence, no RANDOM).  The text is valid UTF-8 so that patterns with the
 * flag 8 can run over it, has no NUL byte (grep would call the file
 * binary), and mixes in what a line reader gets wrong: empty and blank
 * lines, tabs, CR before LF and inside a line, lines of thousands of
 * bytes, and a last line without LF. */
parse arg count file .
if \datatype(count, 'W') | file == '' then do
  say 'usage: generate.rexx COUNT FILE'
  exit 2
end
numeric digits 20
seed = 20240131
vocabulary = 'error Error ERROR errors warning warn info debug is this the',
  'a an of to disk full user alice bob logged in out from at line',
  '/usr/bin/regina /var/log/syslog path/to/file 404 200 500 10.0.0.1',
  '192.168.1.254 alice@example.org <b>bold</b> <i>x</i> foo=bar',
  'café naïve été ÉTÉ €uro 日本語 x xx xxx aaa abcabc -dash 2024-01-31',
  '12:30:45 id=42 ok FAIL retry'
vocabulary_size = words(vocabulary)
LF = '0a'x
CR = '0d'x
TAB = '09'x
out = ''
if stream(file, 'C', 'OPEN WRITE REPLACE') \== 'READY:' then do
  say 'generate.rexx:' file':' stream(file, 'D')
  exit 2
end
do n = 1 to count
  kind = next(100)
  select
    when kind < 3 then line = ''
    when kind < 5 then line = copies(substr(' 'TAB, next(2) + 1, 1), next(4) + 1)
    when kind < 6 & next(4) = 0 then line = long_line()
    otherwise line = ordinary_line()
  end
  select
    when kind >= 90 & kind < 93 then line = line || CR
    when kind = 93 then line = line || CR || 'after a lone CR'
    otherwise nop
  end
  if n < count then out = out || line || LF
  else out = out || line
  if length(out) > 65536 then do
    call charout file, out
    out = ''
  end
end
call charout file, out
call stream file, 'C', 'CLOSE'
exit 0

ordinary_line: procedure expose seed vocabulary vocabulary_size TAB
  text = ''
  do next(12) + 1
    w = word(vocabulary, next(vocabulary_size) + 1)
    if next(10) = 0 then w = w || next(100000)
    separator = ' '
    if next(15) = 0 then separator = TAB
    if text == '' then text = w
    else text = text || separator || w
  end
  return text

/* Between eight and twenty-four thousand bytes: longer than a line buffer
 * a reader might fix, short enough for -o, which hands the whole line to
 * every PCREExec call. */
long_line: procedure expose seed vocabulary vocabulary_size TAB
  text = ''
  target = 8000 + next(16000)
  do while length(text) < target
    text = text ordinary_line()
  end
  return strip(text, 'L')

next: procedure expose seed
  seed = (seed * 1103515245 + 12345) // 2147483648
  return (seed % 65536) // arg(1)
