/* The counting step of regex-redux alone: the nine variant patterns,
 * caseless, counted over the DNA sequence with one PCREExecAll call each
 * and the counting letter c, so that the sequence is passed nine times in
 * all.  Prints "pattern count" per pattern, as bench_redux does.
 *   regina redux_count.rexx SEQUENCE  (REGINA_ADDON_DIR holding libTOLMABIN.so) */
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
  /* "-1", no match, sets n.0 to 0 as well. */
  if PCREExecAll('N', re, sequence, , 'c') < -1 then do
    say 'PCREExecAll failed for' variant
    exit 1
  end
  say variant n.0
end
