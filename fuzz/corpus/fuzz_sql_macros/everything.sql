select * from T where STRED = 'ßSTR' and SKLAD = 'ßSKL' and D = 'ßTOD'
and F = 'ßVFIR1' and D2 = 'ßVDAT1' and C1 = 'ßVCHB1' and C2 = 'ßVCHB2' and C3 = 'ßVCHB3'
and X like '%ßVSTR1%' and Y = 'a ßVSTR2 b' and Z = ßVSTR1
ßßCHB1 Jen neuhrazené
ßßSTR1 Text
ßßDAT1 Ke dni
ßßFIR1 Firma
