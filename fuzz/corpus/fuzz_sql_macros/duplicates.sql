select 'ßVOBD1', 'ßVOBD1' from RDB$DATABASE -- 'ßVSTR1
'ßß'
