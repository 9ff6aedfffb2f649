SRW-REPORT	1
title	Chemical Application Record
table	ChemicalApplication
table	Crops
table	Fields
join	inner	ChemicalApplication	Crop ID	Crops	Crop ID
join	inner	Crops	Field ID	Fields	Field ID
field	ChemicalApplication	Date Applied	Date Applied	none
field	ChemicalApplication	Chemical	Product	none
field	ChemicalApplication	Chemical Group	Group	none
field	ChemicalApplication	ChemicalRate	Rate	none
field	ChemicalApplication	ChemicalRateUnits	Rate Units	none
field	ChemicalApplication	Water Volume	Water Volume	none
field	ChemicalApplication	Water Volume Units	Water Units	none
field	Fields	Field Name	Field	none
field	Fields	Size	Area	none
field	Fields	Size Units	Area Units	none
order	ChemicalApplication	Date Applied	asc
order	Fields	Field Name	asc
column	Date Applied	Date	0.8	ddddd
column	Product	Product	1.1	
column	Group	Group	0.6	
column	Rate	Rate	0.6	#,#.00
column	Rate Units	Units	0.6	
column	Water Volume	Water	0.6	#,#.00
column	Water Units	Water Units	1	
column	Field	Field	1	
column	Area	Area	0.6	#,#.00
column	Area Units	Units	0.5	
total	Product	count
pageheader	1
pagefooter	1
end
