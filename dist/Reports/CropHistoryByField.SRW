SRW-REPORT	1
title	Crop History by Field
table	Fields
table	Crops
table	HarvestInformation
join	inner	Fields	Field ID	Crops	Field ID
join	outer	Crops	Crop ID	HarvestInformation	Crop ID
field	Fields	Field Name	Field Name	none
field	Crops	Crop ID	Crop ID	none
field	Crops	Crop	Crop	none
field	Crops	Variety	Variety	none
field	Crops	Seeding Date	Seeding Date	none
field	HarvestInformation	Yield	Yield	sum
field	HarvestInformation	Yield Units	Yield Units	max
order	Fields	Field Name	asc
order	Fields	Field ID	asc
order	Crops	Seeding Date	asc
column	Crop	Crop	1.8	
column	Variety	Variety	1.8	
column	Seeding Date	Seeding Date	1.3	ddddd
column	Yield	Yield	1.2	#,#.00
column	Yield Units	Yield Units	1.2	
group	Field Name	Field: 
total	Crop	count
pageheader	1
pagefooter	1
end
