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

/* label, call arguments after the handle variable, answer, the result
 * variable afterwards: two patterns with the same replacement text,
 * alternating, each reading it by its own groups and names; the same text
 * with and without x; the same pattern with another text.  O is emptied
 * before each call. */
call check 'compile C', PCRECompile('C', '/(?<w>b)(c)/'), '0'
call check 'compile D', PCRECompile('D', '/(?<w>d)/'), '0'
call table "PCRESubst('O', @)", "o = ''", 'o'
call row 'C ${w}',           , "c, 'abcd', '<${w}>'",       '0', 'a<b>d'
call row 'D ${w}',           , "d, 'abcd', '<${w}>'",       '0', 'abc<d>'
call row 'C ${w} again',     , "c, 'abcd', '<${w}>'",       '0', 'a<b>d'
call row 'C \U plain',       , "c, 'abcd', '\U$2'",         '0', 'a\Ucd'
call row 'C \U with x',      , "c, 'abcd', '\U$2', , 'x'",  '0', 'aCd'
call row 'C \U plain again', , "c, 'abcd', '\U$2'",         '0', 'a\Ucd'
call row 'C $2',             , "c, 'abcd', '$2'",           '0', 'acd'
call row 'D $2',             , "d, 'abcd', '$2'",           '8', ''
call row 'C $2 again',       , "c, 'abcd', '$2'",           '0', 'acd'

/* label, stem argument, subject, the stem afterwards (stem.0 and its
 * elements, as stem_shown gives them): PCREExec into stems that alternate,
 * into a stem given in another case and with a full stop, and into a stem
 * whose name is longer than the names kept. */
call check 'compile E', PCRECompile('E', '/(x)(y)?/'), '0'
long = copies('L', 60)
call table "PCREExec(@, e, subject)", '', "stem_shown(strip(stem, 'T', '.'))"
call exec_row 'M',             'M',    'axy',  '6 2 4 2 3 3 4'
call exec_row 'N',             'N',    'xa',   '4 1 2 1 2'
call exec_row 'M again',       'M',    'zx',   '4 2 3 2 3'
call exec_row 'm lower case',  'm',    'xy',   '6 1 3 1 2 2 3'
call exec_row 'M. full stop',  'M.',   'x',    '4 1 2 1 2'
call exec_row 'long stem',     long,   'axy',  '6 2 4 2 3 3 4'
call exec_row 'M after long',  'M',    'aaxy', '6 3 5 3 4 4 5'
/* More groups than the kept names cover, then fewer again: PCREExec
 * updates its stem, so the elements beyond stay as the longer match set
 * them. */
call check 'compile G', PCRECompile('G', '/'copies('(a)', 40)'/'), '0'
call check 'G exec', PCREExec('M', g, copies('a', 40)), '0'
call check 'G count', m.0 m.1 m.2 m.79 m.80 m.81 m.82, '82 1 41 39 40 40 41'
call exec_row 'M after G',     'M',    'x',    '4 1 2 1 2'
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

/* exec_row label, stem, subject, expected: a row of the PCREExec table,
 * whose stem argument and subject are kept in STEM and SUBJECT for the
 * call and its shown column. */
exec_row:
  stem = arg(2); subject = arg(3)
  call row arg(1), , 'stem', '0', arg(4)
  return
