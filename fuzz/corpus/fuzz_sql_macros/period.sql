select * from DOKLADY
where DATUM between 'ßVOBD1' and 'ßVOBD2'
ßßOBD1 Období dokladů
