/* What a thread keeps from call to call (the handle text it read last and
 * the key's record, the element names of the stem PCREExec set last, the
 * replacement PCRESubst read last) never changes an answer: each row makes
 * the kept thing stale and checks the next call answers as a first one. */
call load_package

/* Free then use again: the last handle read, and its record, name nothing
 * once freed, however often they were used just before. */
call check 'compile A', PCRECompile('A', '/(a)(b)/'), '0'
do 3; call check 'A before', PCREExec('M', a, 'xab'), '0'; end
call check 'free A', PCREFree(a), '0'
call check 'A after free', PCREExec('M', a, 'xab'), '5'
call check 'A after free, subst', PCRESubst('O', a, 'ab', '[$2]'), '5'

/* A pattern compiled after the free (its record may be the freed one's)
 * reads a replacement by its own groups: "$2" names a group A had. */
call check 'compile B', PCRECompile('B', '/(a)/'), '0'
call check 'B subst $2', PCRESubst('O', b, 'ab', '[$2]'), '8'
call check 'B subst $1', PCRESubst('O', b, 'ab', '[$1]'), '0'
call check 'B subst $1 text', o, '[a]b'

/* subst_row label, handle variable, subject, replacement, letters, rc,
 * result: two patterns with the same replacement text, alternating, each
 * reading it by its own groups and names; the same text with and without
 * x; the same pattern with another text. */
call check 'compile C', PCRECompile('C', '/(?<w>b)(c)/'), '0'
call check 'compile D', PCRECompile('D', '/(?<w>d)/'), '0'
call subst_row 'C ${w}',        'C', 'abcd', '<${w}>',  '',  '0', 'a<b>d'
call subst_row 'D ${w}',        'D', 'abcd', '<${w}>',  '',  '0', 'abc<d>'
call subst_row 'C ${w} again',  'C', 'abcd', '<${w}>',  '',  '0', 'a<b>d'
call subst_row 'C \U plain',    'C', 'abcd', '\U$2',    '',  '0', 'a\Ucd'
call subst_row 'C \U with x',   'C', 'abcd', '\U$2',    'x', '0', 'aCd'
call subst_row 'C \U plain again', 'C', 'abcd', '\U$2', '',  '0', 'a\Ucd'
call subst_row 'C $2',          'C', 'abcd', '$2',      '',  '0', 'acd'
call subst_row 'D $2',          'D', 'abcd', '$2',      '',  '8', ''
call subst_row 'C $2 again',    'C', 'abcd', '$2',      '',  '0', 'acd'

/* exec_row label, stem, handle variable, subject, expected stem (stem.0
 * and its elements): PCREExec into stems that alternate, into a stem given in another case and with
 * a full stop, and into a stem whose name is longer than the names kept. */
call check 'compile E', PCRECompile('E', '/(x)(y)?/'), '0'
long = copies('L', 60)
call exec_row 'M',             'M',  'E', 'axy', '6 2 4 2 3 3 4'
call exec_row 'N',             'N',  'E', 'xa',  '4 1 2 1 2'
call exec_row 'M again',       'M',  'E', 'zx',  '4 2 3 2 3'
call exec_row 'm lower case',  'm',  'E', 'xy',  '6 1 3 1 2 2 3'
call exec_row 'M. full stop',  'M.', 'E', 'x',   '4 1 2 1 2'
call exec_row 'long stem',     long, 'E', 'axy', '6 2 4 2 3 3 4'
call exec_row 'M after long',  'M',  'E', 'aaxy', '6 3 5 3 4 4 5'
/* More groups than the kept names cover, then fewer again: PCREExec
 * updates its stem, so the elements beyond stay as the longer match set
 * them. */
call check 'compile G', PCRECompile('G', '/'copies('(a)', 40)'/'), '0'
call check 'G exec', PCREExec('M', g, copies('a', 40)), '0'
call check 'G count', m.0 m.1 m.2 m.79 m.80 m.81 m.82, '82 1 41 39 40 40 41'
call exec_row 'M after G',     'M',  'E', 'x',   '4 1 2 1 2'
call check 'M after G, beyond', m.5 m.82, '2 41'

/* A handle text of a freed pattern typed again is refused, also right
 * after it was read and cached by a call that succeeded. */
call check 'compile F', PCRECompile('F', '/f/'), '0'
saved = f
call check 'F exec', PCREExec('M', saved, 'f'), '0'
call check 'free F', PCREFree(f), '0'
call check 'F typed again', PCREExec('M', 'PCRE['substr(saved, 6), 'f'), '5'
call check 'F saved', PCREExec('M', saved, 'f'), '5'

/* Former bugs: none yet. */
exit done()

subst_row:
  parse arg label, var, subject, replacement, letters, rc, expected
  o = ''
  call check label, PCRESubst('O', value(var), subject, replacement, , letters), rc
  if rc = '0' then call check label 'text', o, expected
  return

exec_row:
  parse arg label, stem, var, subject, expected
  call check label, PCREExec(stem, value(var), subject), '0'
  s = strip(stem, 'T', '.')
  call check_stem label 'stem', s, expected
  return
