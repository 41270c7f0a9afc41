/* The letter N of PCREGrep, PCREGrepBlock and PCREExecAll (extension): per
 * selected record, or per match, the texts of the named groups alone,
 * out.i.NAME, and no other element below out.i. */
call load_package
call check 'compile KV', PCRECompile('KV', '/(?<key>\w+)=(?<value>\d+)?/'), '0'
in.0 = 4; in.1 = 'a=1 b=2'; in.2 = 'nothing'; in.3 = 'xy= z'; in.4 = ae'=7'

/* label, call, result, out as named_shown gives it: out.0, then for each
 * i up to out.0 the texts of KEY and VALUE in brackets, '-' for an unset
 * element, and '+' after the record when any other element below out.i
 * is set (the number, text, position, position count or a group's text). */
call table '@', 'drop o.', "named_shown('O', 'KEY VALUE')"
call row 'stem',                          , "PCREGrep('O', kv, 'IN', , 'N')",            '0',  '2 | [a] [1] | [xy] []'
call row 'stem, start and limit',         , "PCREGrep('O', kv, 'IN', 3, 'N', 1)",        '0',  '1 | [xy] []'
call row 'block',                         , "PCREGrepBlock('O', kv, 'k=5'lf'no'lf'j=6', , 'N')", '0', '2 | [k] [5] | [j] [6]'
call row 'block, CRLF and p',             , "PCREGrepBlock('O', kv, 'k=5'crlf'j=6', , 'Np')", '0', '1 | [k] [5]'
call row 'N over t',                      , "PCREGrep('O', kv, 'IN', , 'tN')",           '0',  '2 | [a] [1] | [xy] []'
call row 'N over f and o',                , "PCREGrep('O', kv, 'IN', , 'Nfo')",          '0',  '2 | [a] [1] | [xy] []'
call row 'v: no texts, no record',        , "PCREGrep('O', kv, 'IN', , 'vN')",           '0',  '2 | - - | - -'
call row 'c: the count alone',            , "PCREGrep('O', kv, 'IN', , 'cN')",           '0',  '2 | - - | - -'
call row 'v and c',                       , "PCREGrepBlock('O', kv, 'a=1'lf'x'lf'y', , 'vcN')", '0', '2 | - - | - -'
call row 'none selected',                 , "PCREGrepBlock('O', kv, 'none', , 'N')",     '-1', '0'
call row 'execall: every match',          , "PCREExecAll('O', kv, 'a=1 b= c=3', , 'N')", '0',  '3 | [a] [1] | [b] [] | [c] [3]'
call row 'execall: limit',                , "PCREExecAll('O', kv, 'a=1 b= c=3', 2, 'N', 1)", '0', '1 | [b] []'
call row 'execall: c over N',             , "PCREExecAll('O', kv, 'a=1 b=2', , 'cN')",   '0',  '2 | - - | - -'
call row 'execall: N over t',             , "PCREExecAll('O', kv, 'a=1', , 'Nt')",       '0',  '1 | [a] [1]'
call row 'N is no letter of PCREExec',    , "PCREExec('O', kv, 'a=1', , 'N')",           '1',  'UNSET'
call row 'n is not N',                    , "PCREGrep('O', kv, 'IN', , 'n')",            '1',  'UNSET'
call row 'N is no letter of PCRESplit',   , "PCRESplit('O', kv, 'a=1', , 'N')",          '1',  'UNSET'

/* The block's own elements stay with N: lines read, next position; j sets
 * no records, so N is nothing beside it. */
drop o.
call check 'block: out.0.1 out.0.2', PCREGrepBlock('O', kv, 'k=5'lf'no'lf'j=', , 'Np') o.0 o.0.1 o.0.2, '0 1 2 8'
drop o.
call check 'j over N', PCREGrepBlock('O', kv, 'k=5'lf'j=6', , 'jN') o.0 o.0.3 symbol('O.1.KEY'), '0 2 k=5'lf'j=6'lf 'LIT'

/* A pattern without names: out.0 alone. */
call check 'compile plain', PCRECompile('P', '/(a)(b)/'), '0'
drop o.
call check 'no names', PCREGrepBlock('O', p, 'ab'lf'x'lf'ab', , 'N') named_shown('O', ''), '0 2 | |'

/* Shared names under (?J): the first group of the name that is set;
 * names that differ in case share one element as with t.  Unset groups
 * give the empty text; a name whose groups all are unset too. */
call table '@', 'drop o.', "named_shown('O', 'D E')"
call row '(?J): the first set of the name', '/(?J)(?:(?<d>a)|(?<d>b))(?<e>c)?/', "PCREGrepBlock('O', s, 'a'lf'bc'lf'x', , 'N')", '0', '2 | [a] [] | [b] [c]'
call row 'one name in two cases',           '/(?:(?<d>a)|(?<D>b))(?<e>c)?/',     "PCREGrepBlock('O', s, 'a'lf'bc', , 'N')", '0', '2 | [a] [] | [b] [c]'
call row '(?|...): one group, one name',    '/(?|(?<d>x)|(?<d>a))/',             "PCREExecAll('O', s, 'xa', , 'N')", '0', '2 | [x] - | [a] -'

/* UTF-8: the texts are bytes, whole characters for a pattern with 8. */
call check 'compile U', PCRECompile('U', '/(?<key>.)=(?<value>\d)/8'), '0'
drop o.
call check 'UTF-8 texts', PCREGrep('O', u, 'IN', , 'N') named_shown('O', 'KEY VALUE'), '0 2 | [a] [1] | ['ae'] [7]'
/* A name of letters beyond ASCII: PCRE 8 and PCRE2 before 10.43 refuse
 * it; where the library takes it, N sets what t sets for it. */
utf_name = 'n'ae
compiled = PCRECompile('UN', '/(?<'utf_name'>.)/8')
if compiled = 4 then call check 'UTF-8 name refused', compiled, '4'
else do
  drop o. p.
  call check 'UTF-8 name: N as t', PCREGrep('O', un, 'IN', , 'N') symbol('O.1.N'ae),,
    PCREGrep('P', un, 'IN', , 't') symbol('P.1.N'ae)
end

/* "-2" (a library error, here bad UTF-8 in a later line) sets nothing:
 * the stem keeps what an earlier call left there. */
call check 'compile A8', PCRECompile('A8', '/(?<a>a)/8'), '0'
drop o.
call check '-2: earlier call', PCREGrepBlock('O', a8, 'a'lf'a', , 'N'), '0'
call check '-2: bad UTF-8 after a selected line', PCREGrepBlock('O', a8, 'a'lf'FF'x, , 'N'), '-2'
call check '-2: the stem as it was', named_shown('O', 'A'), '2 | [a] | [a]'
call check '-2: execall', PCREExecAll('O', a8, 'a' || 'FF'x, , 'N'), '-2'
call check '-2: execall, the stem as it was', named_shown('O', 'A'), '2 | [a] | [a]'

/* Former bugs: none yet.  The letter is new; a fault found in it gets
 * its check here. */
exit done()

/* named_shown stem, names: see the first table. */
named_shown:
  ns_stem = arg(1)
  if symbol(ns_stem'.0') <> 'VAR' then return 'UNSET'
  ns_out = value(ns_stem'.0')
  do ns_i = 1 to value(ns_stem'.0')
    ns_at = ns_stem'.'ns_i'.'
    ns_out = ns_out '|'
    do ns_w = 1 to words(arg(2))
      ns_name = ns_at || word(arg(2), ns_w)
      if symbol(ns_name) == 'VAR' then ns_out = ns_out '['value(ns_name)']'
      else ns_out = ns_out '-'
    end
    do ns_tail = 1 to 5
      if symbol(ns_at || ns_tail) == 'VAR' then ns_out = ns_out '+'
    end
    if symbol(ns_at'0') == 'VAR' | symbol(ns_at'0.0') == 'VAR' | symbol(ns_at'0.1') == 'VAR' then ns_out = ns_out '+'
  end
  return ns_out
