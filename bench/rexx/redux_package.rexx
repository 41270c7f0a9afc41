/* Whole-text matching with the package: the nine variant patterns of
 * regex-redux, caseless, each counted over the DNA sequence by calling
 * PCREExec again from the end of every match.  Regina copies every
 * argument on every call, so each call pays for the whole subject: this
 * job shows what a loop of calls over one large subject costs.
 *   regina redux_package.rexx SEQUENCE  (REGINA_ADDON_DIR holding libTOLMABIN.so) */
parse arg file
call RxFuncAdd 'PCRELoad', 'TOLMABIN', 'PCRELoad'
call PCRELoad
sequence = charin(file, 1, chars(file))
variants = 'agggtaaa|tttaccct [cgt]gggtaaa|tttaccc[acg] a[act]ggtaaa|tttacc[agt]t',
  'ag[act]gtaaa|tttac[agt]ct agg[act]taaa|ttta[agt]cct aggg[acg]aaa|ttt[cgt]ccct',
  'agggt[cgt]aa|tt[acg]accct agggta[cgt]a|t[acg]taccct agggtaa[cgt]|[acg]ttaccct'
do v = 1 to words(variants)
  variant = word(variants, v)
  if PCRECompile('RE', '/'variant'/i') <> 0 then do
    say 'compile:' re
    exit 1
  end
  count = 0
  start = 1
  /* No variant matches the empty string: the next search begins at the end. */
  do while PCREExec('M', re, sequence, start) = 0
    count = count + 1
    start = m.2
  end
  say variant count
end
